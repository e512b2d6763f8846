#pragma once
// What a screen reader calls a control.
//
// The names are the peers' business: the toolkit keeps no accessibility
// state, and the program's windows know nothing of Qt. Nor do the peers know
// the program: the names that no caption gives come from the program's own
// resource "accessibility/names.txt", a table by window class and control,
// read like the window layouts. So a name can be given or changed without a
// change to any control, caption or saved record.

#include <QString>

#include <string>

class TControl;

// How a family of controls is named.
enum class TAccessibleNaming {
    Caption,  // a button, a label, a group box, a window: what its caption says
    Purpose,  // an edit, a list, a combo box: what it is for, from the table
    OwnText,  // the status bar: the text it shows, which Qt reads out itself
};

// The caption as a screen reader says it: the "&" that marks the key
// letter is dropped, and "&&" is one "&".
QString WithoutAccelMarker(const QString& caption);

// A row of the name table: the window class, the control, then the name,
// which is the rest of the line without the blanks at its end. Fields are
// parted by blanks (space, tab, and the other ASCII ones); a line that starts
// with a blank, or holds fewer than three fields, is no row.
struct TNameRow {
    QString WindowClass;
    QString Control;
    QString Name;
};
bool SplitNameRow(const QString& line, TNameRow& row);

// The name for a control of a family: its caption when it names it, else the
// table's row for it, else its component name. Empty for OwnText.
QString AccessibleNameOf(const TControl& control, TAccessibleNaming naming);
