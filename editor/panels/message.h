#pragma once
// The one message panel every question and error goes through (two lines,
// OK and CANCEL), and the notice panel shown during long operations.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/panels/panel.h"

extern Panel* MsgPanel;
extern Panel* NoticePanel;
// The two lines shown by either panel.
extern std::string MsgString1, MsgString2;
// Pointer position (driver units) when the notice went up.
extern int16_t NoticeX, NoticeY;

// 1 made, 0 not; `cursor` sets the pointer's shape while the panel is up.
int16_t MakeMessagePanel(PanelRoutine cursor);
int16_t MakeNoticePanel(PanelRoutine cursor);
// 1 yes, 0 no; -1 the panel could not be shown; 2 it was not removed. With
// keys_off non-zero only the mouse answers.
int16_t MessagePanel(std::string_view line1, std::string_view line2,
                     int keys_off = 0);
void DisplayNotice(std::string_view line1, std::string_view line2);
void RemoveNotice();
void MsgPanelInit();
void NoticePanelInit();
void DestroyMessagePanel();
void DestroyNoticePanel();
