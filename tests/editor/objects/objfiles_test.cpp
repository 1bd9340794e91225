// Object files: SAVE byte for byte, its questions and failures, LOAD and
// the files it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/objects/objfiles.h"
#include "editor/panels/message.h"
#include "tests/editor/objects/fixture.h"

namespace objectstest {
namespace {

namespace fs = std::filesystem;

// Each test starts from the fixture's state with the file name UNTITLED. The helpers run SAVE and
// LOAD on scripted answers, and Take records what a refused LOAD must not touch.
class ObjectFiles : public ObjectFixture {
 protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    SetName("UNTITLED");
  }
  // The buffer is zeroed first, so a shorter name leaves no tail of an earlier, longer one; copy
  // takes at most kFileNameChars characters.
  static void SetName(const std::string& name) {
    std::memset(objfilebuff, 0, sizeof objfilebuff);
    name.copy(objfilebuff, kFileNameChars);
  }
  // SAVE or LOAD with the answers to its questions and messages.
  void Save(const Lines& answers = {"key Enter"}) {
    // Cleared so that a message from an earlier step cannot satisfy a later check; a run that
    // shows no message leaves it empty.
    MsgString1.clear();
    Script(answers);
    SaveObjRoutine();
  }
  void Load(const Lines& answers = {}) {
    MsgString1.clear();
    Script(answers);
    OpenObjRoutine();
  }
  // Everything of the object that a refused LOAD must leave alone.
  struct Snapshot {
    // The picture as shown, plus the working buffer and both original copies, so that a partial
    // write to any of them is caught.
    Bytes shown, base, state0, state1;
    int16_t width, height, angle, hook_x;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot Take() {
    return {Shown(), Stored(ObjectBufferFile), Stored(OrigObjFiles[0]),
            Stored(OrigObjFiles[1]), object.width, object.height, object.angle,
            object.hook_x};
  }
};

TEST_F(ObjectFiles, ATenByFiveObjectIsANinetyEightByteFile) {
  Get(30, 40, 39, 44);
  Save();
  EXPECT_EQ(MsgString1, "SAVE");
  EXPECT_EQ(MsgString2, "UNTITLED.cwo ?");
  const Bytes file = editortest::ReadWholeFile(File("UNTITLED.cwo"));
  // 12 header bytes, then rows padded to whole groups of 8 pixels: (10 + 7) / 8 = 2 groups, so 16
  // bytes a row; times 5 rows is 80, plus 6 more makes 98.
  ASSERT_EQ(file.size(), 98u);
  Bytes want = Join(Words({1, 0, 10, 5, 10, 5}), Rect(Pattern(), 30, 40, 39, 44));
  want.resize(98, 0);  // rows counted 16 wide, and 6
  EXPECT_EQ(file, want);
}

TEST_F(ObjectFiles, SaveAsksAndAnExistingFileIsKeptUnlessTheAnswerIsYes) {
  Get(1, 1, 4, 4);
  // Escape at the SAVE question writes nothing at all.
  Save({"key Escape"});
  EXPECT_EQ(MsgString1, "SAVE");
  EXPECT_FALSE(fs::exists(File("UNTITLED.cwo")));

  SetName("MINE");
  editortest::WriteWholeFile(File("mine.CWO"), Bytes{1, 2, 3});
  // An existing file matched under another letter case turns the question into OVERWRITE, and
  // Escape leaves its three bytes as they were.
  Save({"key Escape"});
  EXPECT_EQ(MsgString1, "OVERWRITE");
  EXPECT_EQ(MsgString2, "MINE.cwo ?");
  EXPECT_EQ(editortest::ReadWholeFile(File("mine.CWO")), (Bytes{1, 2, 3}));
  Save();
  // Written under the spelling it had.
  EXPECT_EQ(editortest::ReadWholeFile(File("mine.CWO")).size(), 12u + 38u);
  // 12 + 8 * ((4 + 7) / 8) * 4 + 6 = 50 bytes for the 4 x 4 object, and no second file appears
  // beside it.
  EXPECT_FALSE(fs::exists(File("MINE.cwo")));
}

TEST_F(ObjectFiles, SaveFailuresSaySoAndLoseNothing) {
  Save({"key Enter"});
  EXPECT_EQ(MsgString1, "OBJECT");
  EXPECT_EQ(MsgString2, "NOT DEFINED");

  Get(1, 1, 4, 4);
  // A name that climbs out of the directory cannot be created and is reported as an error.
  SetName("../UP");
  Save({"key Enter"});
  EXPECT_EQ(MsgString1, "ERROR CREATING");
  EXPECT_EQ(MsgString2, "OBJECT FILE");

  // A browsing directory that has gone: nothing written anywhere.
  SetName("GONE");
  sourcepath = File("gone");
  // Two Enters: one answers the SAVE question, the other the error message; the missing directory
  // is not created.
  Save({"key Enter", "key Enter"});
  EXPECT_EQ(MsgString1, "ERROR CREATING");
  EXPECT_EQ(MsgString2, "OBJECT FILE");
  EXPECT_FALSE(fs::exists(File("gone")));
  EXPECT_FALSE(fs::exists(File("GONE.cwo")));
}

TEST_F(ObjectFiles, ARotatedObjectIsSavedAsShownAndLoadsAsANewUnrotatedObject) {
  Get(10, 10, 29, 19);  // 20 x 10
  object.rotate_step = 90;
  RotateObjRoutine();
  const Bytes turned = Shown();  // 11 x 21
  Save();
  Bytes want = Join(Words({1, 90, 20, 10, 20, 10}), turned);
  // After the turn the object is 11 x 21: (11 + 7) / 8 = 2, so 16 bytes a row and 336 pixel bytes
  // between the 12-byte header and the 6 trailing ones. The header keeps the angle 90 and the 20 x
  // 10 size before turning.
  want.resize(12 + 8 * 2 * 21 + 6, 0);
  EXPECT_EQ(editortest::ReadWholeFile(File("UNTITLED.cwo")), want);

  // Another object, then LOAD.
  Get(100, 100, 140, 120);
  HFlipObjRoutine();
  Load();
  EXPECT_EQ(object.defined, 1);
  EXPECT_EQ(Shown(), turned);
  EXPECT_EQ(object.angle, 0);
  EXPECT_EQ(object.width, 11);
  EXPECT_EQ(object.height, 21);
  EXPECT_EQ(object.base_width, 11);
  EXPECT_EQ(object.base_height, 21);
  EXPECT_EQ(hflipped, 0);
  // The hook is the middle of the loaded picture: 11 / 2 = 5 and 21 / 2 = 10 with integer
  // division.
  EXPECT_EQ(HookX, 5);
  EXPECT_EQ(HookY, 10);
  // The first PUT shows it at the top-left corner of the canvas.
  EXPECT_EQ(object.hook_x, 5);
  EXPECT_EQ(object.hook_y, 10);
  EXPECT_EQ(object.rotate_step, 90);  // the sliders stay
  // Every stored copy gets a header with angle 0 and the loaded size as both current and base
  // size, so the turned picture becomes the new unrotated original.
  const Bytes stored = Join(Words({1, 0, 11, 21, 11, 21}), turned);
  EXPECT_EQ(Stored(ObjectBufferFile), stored);
  EXPECT_EQ(Stored(OrigObjFiles[0]), stored);
  EXPECT_EQ(Stored(OrigObjFiles[1]), stored);
  EXPECT_EQ(Screen(), LaidOver(Bytes(pc::kScreenBytes, 0), turned, 0, 0));

  // Reshaping starts from the loaded picture at its own size.
  object.rotate_step = 0;
  SqueezeObjRoutine();
  EXPECT_EQ(object.width, 5);
  EXPECT_EQ(object.height, 31);
  RestoreObjRoutine();
  EXPECT_EQ(Shown(), turned);
}

TEST_F(ObjectFiles, AWholeScreenObjectAndALongerFileLoad) {
  Get(0, 0, 319, 199);
  const Bytes whole = Shown();
  Save();
  // 320 x 200 gives 8 * 40 * 200 = 64000 pixel bytes, plus 6, after the 12-byte header.
  ASSERT_EQ(editortest::ReadWholeFile(File("UNTITLED.cwo")).size(), 12u + 64006u);
  Get(5, 5, 6, 6);
  Load();
  EXPECT_EQ(Shown(), whole);

  // Bytes after the picture's length are not read.
  Get(30, 40, 39, 44);
  const Bytes small = Shown();
  Save();
  Bytes longer = editortest::ReadWholeFile(File("UNTITLED.cwo"));
  // 500 filler bytes are appended; LOAD stops at the length the header gives.
  longer.resize(longer.size() + 500, 0xEE);
  editortest::WriteWholeFile(File("UNTITLED.cwo"), longer);
  Get(5, 5, 6, 6);
  Load();
  EXPECT_EQ(Shown(), small);
}

TEST_F(ObjectFiles, FilesThatDoNotHoldAnObjectAreRefusedAndChangeNothing) {
  Get(30, 40, 39, 44);
  Save();
  const Bytes good = editortest::ReadWholeFile(File("UNTITLED.cwo"));
  ASSERT_EQ(good.size(), 98u);
  Get(200, 100, 230, 120);
  SqueezeObjRoutine();
  // The squeezed object differs from the saved one, so any change LOAD made would show in the
  // snapshot.
  const Snapshot before = Take();

  // Overwrites the words at bytes 12 to 15, which LOAD reads as width and height each one less
  // than the size: 320 means 321 pixels, 0xFFFF means width 0, and 0x8000 a negative height.
  auto with_header = [&](int w1, int h1) {
    Bytes f = good;
    f[12] = static_cast<uint8_t>(w1 & 0xFF);
    f[13] = static_cast<uint8_t>((w1 >> 8) & 0xFF);
    f[14] = static_cast<uint8_t>(h1 & 0xFF);
    f[15] = static_cast<uint8_t>((h1 >> 8) & 0xFF);
    return f;
  };
  struct Case {
    const char* name;
    Bytes file;
    const char* line1;
    const char* line2;
  };
  // 321 pixels wide needs (321 + 7) / 8 = 41 groups of 8 in one row. Padding the file to that full
  // length makes the refusal about size, not about missing bytes.
  Bytes big = with_header(320, 0);  // 321 x 1: a full file of its size
  big.resize(12 + 8 * 41 + 6, 0);
  Bytes tall = with_header(0, 200);  // 1 x 201
  tall.resize(12 + 8 * 201 + 6, 0);
  // The header-only 0x7FFF case still gets OBJECT TOO LARGE rather than ERROR READING, so the size
  // check comes before the pixel read. The one-byte-short case shows that the 6 trailing bytes are
  // required too.
  const Case cases[] = {
      {"wider than the screen", big, "OBJECT TOO LARGE", "FOR THE SCREEN"},
      {"taller than the screen", tall, "OBJECT TOO LARGE", "FOR THE SCREEN"},
      {"far too large", with_header(0x7FFF, 0x7FFF), "OBJECT TOO LARGE", "FOR THE SCREEN"},
      {"width 0", with_header(0xFFFF, 4), "ERROR READING", "OBJECT FILE"},
      {"height below 0", with_header(9, 0x8000), "ERROR READING", "OBJECT FILE"},
      {"one byte short", Bytes(good.begin(), good.end() - 1), "ERROR READING", "OBJECT FILE"},
      {"no pixels", Bytes(good.begin(), good.begin() + 16), "ERROR READING", "OBJECT FILE"},
      {"header cut", Bytes(good.begin(), good.begin() + 14), "ERROR READING", "OBJECT FILE"},
      {"empty", Bytes{}, "ERROR READING", "OBJECT FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rewrites the same file and answers the message with Enter; the object must equal
    // the snapshot after every refusal, not just the first.
    editortest::WriteWholeFile(File("UNTITLED.cwo"), c.file);
    Load({"key Enter"});
    EXPECT_EQ(MsgString1, c.line1);
    EXPECT_EQ(MsgString2, c.line2);
    EXPECT_TRUE(Take() == before);
  }

  // A missing file gets its own message naming the file, and it changes nothing either.
  SetName("NOWHERE");
  Load({"key Enter"});
  EXPECT_EQ(MsgString1, "NOWHERE.cwo");
  EXPECT_EQ(MsgString2, "NOT FOUND");
  EXPECT_TRUE(Take() == before);
}

}  // namespace
}  // namespace objectstest
