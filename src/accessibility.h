#pragma once

// What the program tells assistive technology beyond what Qt's own accessibility layer does.

class QComboBox;

// Installs the program's accessible interfaces. Call once after the QApplication exists;
// calling it again does nothing.
void installAccessibility();

// Keeps the picked item of a combo box selected in its drop-down list also while the list is
// closed: screen readers read a combo box's value from the selection of its list.
void showPickAsSelection(QComboBox *box);
