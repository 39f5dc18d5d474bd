#include "actions/delete_ui.h"

#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "actions/delete_texts.h"
#include "actions/list_message_ui.h"
#include "shell/trash_qt.h"

namespace hopp {
namespace {

QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool Confirmed(QWidget* parent, const std::vector<std::string>& paths, bool forGood) {
  QMessageBox box(forGood ? QMessageBox::Warning : QMessageBox::Question, "Hopp",
                  Local(DeleteQuestion(paths, forGood)), QMessageBox::NoButton, parent);
  QPushButton* yes =
      box.addButton(forGood ? "Delete for Good" : "Move to Trash", QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(QMessageBox::Cancel);
  // What cannot be undone is never the default.
  box.setDefaultButton(forGood ? no : yes);
  // Escape counts as Cancel in both forms of the question, whichever button is the default.
  box.setEscapeButton(no);
  box.exec();
  // Compares the button itself, because the result of exec() is not a standard button code for a
  // button added with its own text.
  return box.clickedButton() == yes;
}

}  // namespace

std::vector<std::string> DeleteSelection(QWidget* parent, const std::vector<std::string>& paths,
                                         bool forGood) {
  if (paths.empty() || !Confirmed(parent, paths, forGood)) return {};
  const DeleteResult result = ShellDeleteFile(paths, forGood);
  std::vector<std::pair<std::string, std::string>> failures;
  for (const DeleteFailure& f : result.failures) failures.emplace_back(f.path, f.reason);
  ShowListMessage(parent, DeleteFailureText(failures, forGood));
  std::vector<std::string> gone;
  for (const std::string& path : paths) {
    const bool failed = std::any_of(result.failures.begin(), result.failures.end(),
                                    [&](const DeleteFailure& f) { return f.path == path; });
    if (!failed) gone.push_back(path);
  }
  return gone;
}

}  // namespace hopp
