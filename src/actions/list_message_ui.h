#pragma once
#include <QString>

#include "actions/list_message.h"

class QMessageBox;
class QWidget;

namespace hopp {

// A warning box for `message` over `parent`: its text, and the whole list in the box's details
// area, which scrolls, when the text names only the first lines. Not yet shown.
QMessageBox* NewListMessageBox(QWidget* parent, const ListMessage& message);

// Shows that box and waits until it is closed. Nothing without a message.
void ShowListMessage(QWidget* parent, const ListMessage& message);

}  // namespace hopp
