#include "actions/list_message_ui.h"

#include <QMessageBox>
#include <memory>

namespace hopp {
namespace {

// Paths are the file system's bytes; the local codec is what the rest of the window uses.
QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QMessageBox* NewListMessageBox(QWidget* parent, const ListMessage& message) {
  auto* box =
      new QMessageBox(QMessageBox::Warning, "Hopp", Local(message.text), QMessageBox::Ok, parent);
  if (!message.details.empty()) box->setDetailedText(Local(message.details));
  return box;
}

void ShowListMessage(QWidget* parent, const ListMessage& message) {
  if (message.empty()) return;
  const std::unique_ptr<QMessageBox> box(NewListMessageBox(parent, message));
  box->exec();
}

}  // namespace hopp
