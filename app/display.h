#pragma once

// False when the program would find no display to open its window on: on
// Linux none of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM is set and no
// "-platform" option is given. Qt would otherwise abort with its plugin text.
bool displayAvailable(int argc, const char *const *argv);

// The one line printed instead of a window when there is no display.
extern const char *const kNoDisplayMessage;
