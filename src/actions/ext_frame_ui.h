#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "actions/command_editor_rows.h"

class QComboBox;
class QFileDialog;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace hopp {

// The editor of the command table, a frame that the options dialog embeds: the rows in a list
// (ListView1), edit boxes for the five fields, "..." to choose the application, and
// "Add", "Replace", "Delete". Object names follow the language file's rows.
class TExtFrame1 : public QWidget {
  Q_OBJECT
 public:
  explicit TExtFrame1(QWidget* parent = nullptr);

  // The rows as the table's text: the bottom row first, each followed by a line break.
  std::string GetRowsText() const;
  // Fills the list from the table's text (rows joined by line breaks): the list shows the
  // rows in reverse order, so GetRowsText gives them back in the order they had.
  void SetRowsText(const std::string& text);
  // The rows from top to bottom; a row the user has not edited keeps the line it was read from.
  std::vector<EditorRow> Rows() const;

  // Chooses an application file; empty when cancelled. Replaceable for tests.
  std::function<QString()> chooseApplication;
  // Shows a refusal to the user. Replaceable for tests.
  std::function<void(const QString&)> showMessage;

  // The handlers, public for the options dialog and tests.
  void Button1Click();  // "...": a chosen program fills the row's program and name
  void BtnAddClick();
  void BtnReplaceClick();
  void BtnDeleteClick();
  void NClearClick() { BtnDeleteClick(); }

  QTreeWidget* ListView1() const { return listView1_; }
  QLineEdit* EExtension() const { return eExtension_; }
  QLineEdit* Edit3() const { return edit3_; }
  QLineEdit* Edit2() const { return edit2_; }
  QLineEdit* ECommandline() const { return eCommandline_; }
  QComboBox* ComboBox1() const { return comboBox1_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  void ListView1Change(QTreeWidgetItem* item);
  CommandRow EditedRow() const;
  bool EditedRowIsComplete();
  void SetItem(QTreeWidgetItem* item, const CommandRow& row);

  QTreeWidget* listView1_ = nullptr;
  QLineEdit* eExtension_ = nullptr;
  QLineEdit* edit3_ = nullptr;
  QLineEdit* edit2_ = nullptr;
  QLineEdit* eCommandline_ = nullptr;
  QComboBox* comboBox1_ = nullptr;
  QPushButton* button1_ = nullptr;
  QMenu* popupMenu1_ = nullptr;
  // Holds the refusal of an incomplete row ("%1": the empty fields), for the language file.
  QObject* missingFields_ = nullptr;
  bool filling_ = false;
};

// The name filters of "...": desktop entries, then every file.
QStringList ApplicationNameFilters();
// Makes `dialog` the file dialog of "...": one existing file, ApplicationNameFilters, opening
// in the folder of the desktop entries.
void SetUpApplicationDialog(QFileDialog& dialog);
// Shows the file dialog of "..."; the chosen file, or empty when cancelled.
QString ChooseApplicationFile(QWidget* parent);

}  // namespace hopp
