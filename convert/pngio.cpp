// PNG pictures: numbered 8-bit indexed frames out, indexed or true-colour
// pictures in.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "platform/files.h"

namespace celconv {
namespace {

// Closes a stdio file.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp: nothing with a destructor lives between
// the setjmp and the calls that may jump, in these two functions.
bool WriteIndexed(std::FILE* file, const Frame& frame) {
  // Writes frame as an 8-bit paletted PNG carrying all 256 palette entries; frame must be indexed.
  // Any libpng error lands back at the setjmp and returns false.
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Filled before the setjmp; an array of plain structs with no destructor.
  png_color colors[256];
  for (int i = 0; i < 256; ++i)
    colors[i] = {frame.palette[i * 3], frame.palette[i * 3 + 1],
                 frame.palette[i * 3 + 2]};
  // Both structs are destroyed on the error path too.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colors, 256);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y)
    png_write_row(png, &frame.pixels[static_cast<size_t>(y) * frame.width]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Holds the read structs outside ReadInto, so a longjmp there skips no destructor and they are
// still destroyed when the caller's ReadState goes.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Fills frame from an opened file; "" or what is wrong.
const char* ReadInto(std::FILE* file, ReadState& s, Frame& frame,
                     std::vector<png_bytep>& rows) {
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr,
                                 nullptr);
  // Early returns leave whatever was created to ReadState's destructor.
  if (!s.png) return "out of memory";
  s.info = png_create_info_struct(s.png);
  if (!s.info) return "out of memory";
  // Any libpng error after this point returns here with the generic message.
  if (setjmp(png_jmpbuf(s.png))) return "not a readable PNG picture";
  png_init_io(s.png, file);
  // Pictures larger than any flic are of no use and would cost memory.
  png_set_user_limits(s.png, 4096, 4096);
  png_read_info(s.png, s.info);
  const int type = png_get_color_type(s.png, s.info);
  const int depth = png_get_bit_depth(s.png, s.info);
  frame.width = static_cast<int>(png_get_image_width(s.png, s.info));
  frame.height = static_cast<int>(png_get_image_height(s.png, s.info));
  frame.indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (frame.indexed) {
    // Indices of 1, 2 or 4 bits are unpacked to one byte each.
    if (depth < 8) png_set_packing(s.png);
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(s.png, s.info, &colors, &count);
    frame.palette.fill(0);
    // Palette entries past count stay zero.
    for (int i = 0; i < count && i < 256; ++i) {
      frame.palette[i * 3] = colors[i].red;
      frame.palette[i * 3 + 1] = colors[i].green;
      frame.palette[i * 3 + 2] = colors[i].blue;
    }
  } else {
    // Other types are brought to 8-bit red, green, blue, alpha: 16-bit channels cut to 8, small
    // grey depths widened to 8, tRNS transparency turned into alpha, grey into colour, and an
    // opaque alpha appended where there is none.
    if (depth == 16) png_set_strip_16(s.png);
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(s.png);
    png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
  }
  // Lets png_read_image deinterlace the picture.
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  const size_t row_bytes = png_get_rowbytes(s.png, s.info);
  const size_t expected =
      static_cast<size_t>(frame.width) * (frame.indexed ? 1 : 4);
  // Checks the transformations gave 1 or 4 bytes a pixel: 8-bit RGB 100 pixels wide gains the
  // filler and makes 400 bytes, as expected.
  if (row_bytes != expected) return "a PNG layout this program cannot read";
  frame.pixels.resize(expected * frame.height);
  rows.resize(frame.height);
  // Row pointers into frame.pixels, so libpng writes the picture directly there; rows lives with
  // the caller for the same reason as ReadState.
  for (int y = 0; y < frame.height; ++y) rows[y] = &frame.pixels[expected * y];
  png_read_image(s.png, rows.data());
  png_read_end(s.png, nullptr);
  return "";
}

}  // namespace

// Reads the PNG at path into frame; on failure the message names path and frame may be partly
// filled.
bool ReadPng(const std::string& path, Frame& frame, Failure& failure) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    failure.message = path + ": cannot be opened";
    return false;
  }
  ReadState state;
  std::vector<png_bytep> rows;
  // ReadInto returns "" on success.
  const std::string problem = ReadInto(file.get(), state, frame, rows);
  if (!problem.empty()) {
    failure.message = path + ": " + problem;
    return false;
  }
  return true;
}

namespace {

class PngStream final : public FrameWriter {
 public:
  // digits_ is at least 4, or the width of count: count 50 gives frame0007.png, count 12345 gives
  // frame00007.png.
  PngStream(std::string folder, int count)
      : folder_(std::move(folder)),
        digits_(std::max<int>(4, static_cast<int>(std::to_string(count).size()))) {}

  bool Add(const Frame& frame, Failure& failure) override {
    // The folder is made on the first frame only.
    if (number_ == 0 && !pc::make_directory(folder_)) {
      failure.message = folder_ + ": cannot make the folder";
      return false;
    }
    // Numbers as wide as the largest one, so that the names sort in order.
    std::string number = std::to_string(++number_);
    if (static_cast<int>(number.size()) < digits_)
      number.insert(0, digits_ - number.size(), '0');
    // A slash is added unless folder_ is empty or already ends in one.
    const std::string path = folder_ +
                             (folder_.empty() || folder_.back() == '/' ? "" : "/") +
                             "frame" + number + ".png";
    const std::string temporary = pc::make_temporary_beside(path);
    SetPartialOutput(temporary);
    // Each frame goes to its own temporary, registered for removal, and is then put in place.
    File file(temporary.empty() ? nullptr : std::fopen(temporary.c_str(), "wb"));
    bool ok = file && WriteIndexed(file.get(), frame);
    // release hands the file to fclose so the unique_ptr does not close it again; a failing fclose
    // counts as a failed write, since buffered data is written then.
    ok = file && std::fclose(file.release()) == 0 && ok;
    return PutInPlace(ok, temporary, path, failure);
  }

  bool Finish(Failure& failure) override {
    if (number_ == 0) {
      failure.message = folder_ + ": no frames to write";
      return false;
    }
    // A run of 12 frames into a folder holding 20 from before removes frame0013.png to
    // frame0020.png.
    RemoveFramesPast(number_);
    return true;
  }

 private:
  // Frames of an earlier, longer run into the same folder would follow
  // these as if they belonged to them: they go.
  void RemoveFramesPast(int count) const {
    std::vector<std::string> names;
    if (!pc::list_files(folder_, names)) return;
    for (const std::string& name : names) {
      constexpr std::string_view kStart = "frame", kEnd = ".png";
      const std::string_view view(name);
      // Only names of the form frame, digits, .png are considered, whatever the digit width.
      if (view.size() <= kStart.size() + kEnd.size() || !view.starts_with(kStart) ||
          !view.ends_with(kEnd))
        continue;
      const std::string_view digits =
          view.substr(kStart.size(), view.size() - kStart.size() - kEnd.size());
      // Nine digits at most, so stoi cannot overflow an int.
      if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
          }))
        continue;
      if (std::stoi(std::string(digits)) > count)
        pc::remove_file(folder_ + (folder_.back() == '/' ? "" : "/") + name);
    }
  }

  std::string folder_;
  // Minimum width of the frame number in file names.
  int digits_;
  // Number of the last frame written; 0 before the first.
  int number_ = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> PngWriter(const std::string& folder, int count) {
  return std::make_unique<PngStream>(folder, count);
}

}  // namespace celconv
