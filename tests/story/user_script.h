#pragma once
// Input scripts for the editor's stories, written the way a user acts, and
// the places on the screen a user clicks.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace celtest {

// Centres of the buttons the stories press, in screen pixels.
struct Spot {
  int x, y;
};
constexpr Spot kMessageOk{132, 111};
constexpr Spot kMessageCancel{189, 111};
constexpr Spot kMainTools{284, 61};
constexpr Spot kMainFlic{284, 100};
constexpr Spot kFlicName{282, 117};  // after the text
constexpr Spot kFlicBrowse{252, 131};
constexpr Spot kFlicLoad{252, 147};
constexpr Spot kFlicSave{252, 160};
// The browse panel's corner: its list rows start 15 below it.
constexpr int kBrowseX = 90, kBrowseY = 20;

struct ToolButton {
  const char* name;
  Spot spot;
};
constexpr ToolButton kToolButtons[] = {
    {"BRUSH", {264, 19}},   {"LINE", {264, 32}},     {"FILL", {264, 58}},
    {"CIRCLE", {264, 105}}, {"ELLIPSE", {264, 118}}, {"RECT", {264, 131}},
    {"FILLED", {264, 144}},
};

class Script {
 public:
  Script& Line(const std::string& line) {
    text_ += line + "\n";
    return *this;
  }
  Script& Wait(int ticks) { return Line("wait " + std::to_string(ticks)); }
  // Time for the program to take in what was just done; kept short, since
  // the tracing machine looks at the whole screen at every poll.
  Script& Settle() { return Line("waitcounts 40"); }
  Script& Move(int x, int y) {
    return Line("move " + std::to_string(x) + " " + std::to_string(y));
  }
  Script& Click(Spot at, const char* button = "left") {
    Move(at.x, at.y).Line(std::string("click ") + button);
    return Settle();
  }
  Script& Key(const std::string& name) { return Line("key " + name).Settle(); }
  Script& Shot(const std::string& file) { return Line("screenshot " + file); }

  // The start-up message goes away with OK.
  Script& Welcome() { return Settle().Click(kMessageOk); }
  // F6, a button of the tool panel, Escape.
  Script& Tool(const char* name) {
    const auto* b = std::find_if(
        std::begin(kToolButtons), std::end(kToolButtons),
        [&](const ToolButton& t) { return std::string(t.name) == name; });
    return Key("F6").Click(b->spot).Key("Escape");
  }
  // Press at the first point, move through the others, release.
  Script& Stroke(std::vector<Spot> points) {
    Move(points[0].x, points[0].y).Line("press left");
    for (size_t i = 1; i < points.size(); ++i) Move(points[i].x, points[i].y);
    return Line("release left").Settle();
  }
  // The rubber band: press at the anchor, move, click to fix.
  Script& Shape(Spot anchor, Spot to) {
    Click(anchor);
    Move((anchor.x + to.x) / 2, (anchor.y + to.y) / 2);
    return Click(to);
  }
  // A frame of its own: a zigzag with the brush across the canvas, kept as
  // <name>.png, then shot with F5.
  Script& Frame(const std::string& name, int k) {
    const int top = 6 + 3 * (k % 20);
    std::vector<Spot> zigzag = {{8, top}};
    for (int i = 1; i <= 8; ++i) zigzag.push_back({i % 2 ? 311 : 8, top + i * 16});
    return Stroke(zigzag).Shot(name + ".png").Key("F5");
  }
  // Right button (main panel), FLIC.
  Script& FlicPanel() { return Click({100, 100}, "right").Click(kMainFlic); }
  // The FLIC panel's name field retyped.
  Script& Name(const std::string& name) {
    Click(kFlicName);
    for (int i = 0; i < 16; ++i) Line("key Backspace");
    return Line("type " + name).Settle().Key("Enter");
  }
  Script& FlicPanelWithName(const std::string& name) {
    return FlicPanel().Name(name);
  }
  // SAVE under `name` from the canvas, the question answered OK, and back
  // to the canvas.
  Script& Save(const std::string& name) {
    return FlicPanelWithName(name).Click(kFlicSave).Key("Enter").Key("Escape").Key(
        "Escape");
  }
  // A row of the browse list clicked twice: highlighted, then acted on.
  Script& Pick(int row) {
    const Spot at{120, kBrowseY + 15 + 10 * row + 3};
    return Click(at).Click(at);
  }
  // Escape, a look at the exit question, OK.
  Script& Quit(const std::string& shot) {
    return Key("Escape").Shot(shot).Click(kMessageOk);
  }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace celtest
