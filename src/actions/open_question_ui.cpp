/*
 * Puts an OpenQuestion to the user in a modal box and reduces the answer to a bool.
 */
#include "actions/open_question_ui.h"

#include <QMessageBox>
#include <QPushButton>

namespace hopp {

bool GoAheadAfter(QWidget* parent, const std::optional<OpenQuestion>& question) {
  if (!question) return true;
  QMessageBox box(QMessageBox::Question, "Hopp", QString::fromStdString(question->text),
                  QMessageBox::NoButton, parent);
  box.setObjectName("OpenQuestion");
  QPushButton* go = box.addButton(QString::fromStdString(question->go), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  // Escape or closing the box counts as Cancel, so the comparison below gives false.
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == go;
}

}  // namespace hopp
