// The application-wide settings the program makes before it builds its window:
// application name and title, style, icon, Qt's own texts in Japanese, and the
// box that shows the standard error report. The tests call it too, so that they
// run the window as the program does.
#pragma once

void ConfigureApplication();
