#pragma once
// The frame store's fixture with the panels the file routines use, and a
// way to answer the questions they ask.

#include <gtest/gtest.h>

#include <string>

#include "editor/browse/browse.h"
#include "editor/core/program.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/insdel.h"
#include "editor/panels/message.h"
#include "editor/shell/command_panels.h"
#include "platform/machine.h"
#include "tests/editor/frames/fixture.h"

namespace filestest {

using framestest::Bytes;
using framestest::Picture;
using framestest::Pattern;
using framestest::Patterns;
using framestest::ReadWholeFile;
using framestest::SplitFrames;

class FilesFixture : public framestest::FrameStoreFixture {
 protected:
  void SetUp() override {
    FrameStoreFixture::SetUp();
    ASSERT_EQ(MakeNoticePanel(HandCursor), 1);
    ASSERT_EQ(MakeMainPanel(), 1);
    ASSERT_EQ(MakeOptionsPanel(), 1);
    ASSERT_EQ(MakeFilesPanel(ResetAllRoutine), 1);
    ASSERT_EQ(MakeBrowsePanel(), 1);
    defpath = dir_.string();
    sourcepath.clear();
    SetNameField("UNTITLED");
    filebuff = "UNTITLED";
    MsgString1.clear();
    MsgString2.clear();
  }
  void TearDown() override {
    while (pc::key_waiting()) pc::read_key();
    DestroyBrowsePanels();
    DestroyFilesPanels();
    DestroyCommandPanels();
    DestroyNoticePanel();
    FrameStoreFixture::TearDown();
  }

  // The next question (or error) is answered with this key: Enter is OK,
  // Escape is CANCEL.
  static void Answer(int key) { pc::headless::push_key(key); }

  // The two lines of the last message shown.
  static std::pair<std::string, std::string> LastMessage() {
    return {MsgString1, MsgString2};
  }
  static std::pair<std::string, std::string> NoMessage() { return {"", ""}; }
  static void ForgetMessage() {
    MsgString1.clear();
    MsgString2.clear();
  }
};

}  // namespace filestest
