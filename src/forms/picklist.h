#pragma once

// The drop-down lists of the pick boxes.
//
// Qt makes a combo box's drop-down list (a pop-up window with its view, delegate and
// scrollers) the first time anything asks for it. A list made at start-up for every box costs
// more than filling all the boxes with the sample database, and most lists are not opened in
// the first seconds of a session, so each is made when the box is first pressed, by key or
// mouse, or when pickListView asks for it.

class QAbstractItemView;
class QComboBox;

// Makes box a pick box. Its drop-down list, once made, gives every item one line of the same
// height, so that even 100,000 names open at once, and the box no longer measures its items
// for a size hint (the boxes have a fixed size). The picked item stays selected in the list
// also while the list is closed: screen readers read a combo box's value from the selection
// of its list.
void makePickBox(QComboBox *box);

// The drop-down list of a pick box, made and set up now if it is not yet.
QAbstractItemView *pickListView(QComboBox *box);
