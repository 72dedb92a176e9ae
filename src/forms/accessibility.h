#pragma once

// What the program tells assistive technology beyond what Qt's own accessibility layer does.

// Installs the program's accessible interfaces. Call once after the QApplication exists;
// calling it again does nothing.
void installAccessibility();
