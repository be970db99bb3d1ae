// The application-wide settings the program makes before it builds its window:
// application name and title, style, icon, and the rule that holds timer ticks
// back around an open error report. The tests call it too, so that they run
// the window as the program does.
#pragma once

void ConfigureApplication();
