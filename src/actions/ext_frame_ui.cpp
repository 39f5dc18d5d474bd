#include "actions/ext_frame_ui.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <utility>

#include "actions/command_editor_rows.h"
#include "actions/command_shortcut.h"
#include "widgets/header_fit_ui.h"
#include "widgets/language_text.h"

namespace hopp {
namespace {

// The table line a list row was read from, kept as bytes until the row is edited.
constexpr int kReadLineRole = Qt::UserRole;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

std::string Bytes(const QString& text) {
  return text.toStdString();
}

// The parent owns the label, so callers can pass the result straight to a layout. The buddy lets
// an ampersand mnemonic in a translated text move the focus to its box.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setBuddy(buddy);
  return label;
}

// A label's caption as the name of its field: no mnemonic mark, no closing colon.
QString FieldName(QString caption) {
  caption.remove(QRegularExpression("&(?!&)"));
  caption.replace("&&", "&");
  while (caption.endsWith(':') || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
  return caption.trimmed();
}

QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

QLineEdit* NamedEdit(const char* name, const QString& hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) {
    edit->setToolTip(hint);
    edit->setPlaceholderText(hint);
  }
  return edit;
}

}  // namespace

QStringList ApplicationNameFilters() {
  // Programs mostly have no extension, so they are found under the second filter.
  return {QObject::tr("Applications (*.desktop)"), QObject::tr("All files (*)")};
}

void SetUpApplicationDialog(QFileDialog& dialog) {
  dialog.setObjectName("OpenDialog1");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(ApplicationNameFilters());
  dialog.setDirectory(QStringLiteral("/usr/share/applications"));
}

QString ChooseApplicationFile(QWidget* parent) {
  QFileDialog dialog(parent);
  SetUpApplicationDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

TExtFrame1::TExtFrame1(QWidget* parent) : QWidget(parent) {
  setObjectName("TExtFrame1");
  chooseApplication = [this] { return ChooseApplicationFile(this); };
  showMessage = [this](const QString& text) { QMessageBox::warning(this, "Hopp", text); };
  missingFields_ = new QObject(this);
  missingFields_->setObjectName("MMissingFields");
  missingFields_->setProperty(kLanguageText, tr("Please fill in: %1"));
  BuildWidgets();
}

void TExtFrame1::BuildWidgets() {
  listView1_ = new QTreeWidget(this);
  listView1_->setObjectName("ListView1");
  listView1_->setRootIsDecorated(false);
  listView1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listView1_->setHeaderLabels(
      {tr("Extension"), tr("Name"), tr("Application Path"), tr("Command Line"), tr("Short Cut")});
  int column = 0;
  for (int width : {60, 100, 150, 200}) listView1_->setColumnWidth(column++, width);
  KeepColumnsFittingHeaders(*listView1_);
  listView1_->installEventFilter(this);
  listView1_->setContextMenuPolicy(Qt::CustomContextMenu);
  popupMenu1_ = new QMenu(this);
  popupMenu1_->setObjectName("PopupMenu1");
  QAction* clear = popupMenu1_->addAction(tr("Clear"));
  clear->setObjectName("NClear");
  connect(clear, &QAction::triggered, this, &TExtFrame1::NClearClick);
  connect(listView1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    popupMenu1_->popup(listView1_->viewport()->mapToGlobal(pos));
  });
  connect(listView1_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { ListView1Change(item); });

  eExtension_ = NamedEdit("EExtension", tr("Example \"*.txt/*.html\""), this);
  edit3_ = NamedEdit("Edit3", {}, this);
  edit2_ = NamedEdit("Edit2", {}, this);
  eCommandline_ = NamedEdit("ECommandline", tr("\"#file\" Means FileName"), this);
  button1_ = NamedButton("Button1", "...", this);
  button1_->setToolTip(tr("Choose the application"));
  button1_->setAccessibleName(button1_->toolTip());
  button1_->setMaximumWidth(button1_->fontMetrics().horizontalAdvance("...") + 24);
  comboBox1_ = new QComboBox(this);
  comboBox1_->setObjectName("ComboBox1");
  comboBox1_->setEditable(true);
  for (const std::string& name : CommandShortcutChoices()) comboBox1_->addItem(Text(name));
  comboBox1_->setCurrentIndex(-1);
  comboBox1_->setEditText({});

  auto* fields = new QGridLayout;
  fields->addWidget(NamedLabel("LExtension", tr("Extension"), eExtension_, this), 0, 0);
  fields->addWidget(eExtension_, 0, 1, 1, 2);
  fields->addWidget(NamedLabel("LName", tr("Name"), edit3_, this), 1, 0);
  fields->addWidget(edit3_, 1, 1, 1, 2);
  fields->addWidget(NamedLabel("LApplicationPath", tr("Application Path"), edit2_, this), 2, 0);
  fields->addWidget(edit2_, 2, 1);
  fields->addWidget(button1_, 2, 2);
  fields->addWidget(NamedLabel("LCommandLine", tr("Command Line"), eCommandline_, this), 3, 0);
  fields->addWidget(eCommandline_, 3, 1, 1, 2);
  fields->addWidget(NamedLabel("LShortCut", tr("Short Cut"), comboBox1_, this), 4, 0);
  fields->addWidget(comboBox1_, 4, 1, 1, 2);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* add = NamedButton("BtnAdd", tr("Add"), this);
  QPushButton* replace = NamedButton("BtnReplace", tr("Replace"), this);
  QPushButton* remove = NamedButton("BtnDelete", tr("Delete"), this);
  for (QPushButton* button : {add, replace, remove}) buttons->addWidget(button);
  connect(button1_, &QPushButton::clicked, this, &TExtFrame1::Button1Click);
  connect(add, &QPushButton::clicked, this, &TExtFrame1::BtnAddClick);
  connect(replace, &QPushButton::clicked, this, &TExtFrame1::BtnReplaceClick);
  connect(remove, &QPushButton::clicked, this, &TExtFrame1::BtnDeleteClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listView1_, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
}

std::vector<EditorRow> TExtFrame1::Rows() const {
  std::vector<EditorRow> rows;
  for (int i = 0; i < listView1_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = listView1_->topLevelItem(i);
    const QByteArray readLine = item->data(0, kReadLineRole).toByteArray();
    rows.push_back({{Bytes(item->text(0)), Bytes(item->text(1)), Bytes(item->text(2)),
                     Bytes(item->text(3)), Bytes(item->text(4)), 5},
                    readLine.toStdString()});
  }
  return rows;
}

std::string TExtFrame1::GetRowsText() const {
  return EditorRowsText(Rows());
}

void TExtFrame1::SetRowsText(const std::string& text) {
  filling_ = true;
  listView1_->clear();
  for (const EditorRow& row : EditorRowsFromText(text)) {
    auto* item = new QTreeWidgetItem(listView1_);
    SetItem(item, row.fields);
    item->setData(0, kReadLineRole, QByteArray::fromStdString(row.readLine));
  }
  filling_ = false;
}

// Every row set from the edit boxes counts as edited: it is written with its five fields.
void TExtFrame1::SetItem(QTreeWidgetItem* item, const CommandRow& row) {
  int column = 0;
  for (const std::string* field :
       {&row.patterns, &row.name, &row.application, &row.commandLine, &row.shortcut})
    item->setText(column++, Text(*field));
  item->setData(0, kReadLineRole, QVariant());
}

CommandRow TExtFrame1::EditedRow() const {
  return {Bytes(eExtension_->text()),
          Bytes(edit3_->text()),
          Bytes(edit2_->text()),
          Bytes(eCommandline_->text()),
          Bytes(comboBox1_->currentText()),
          5};
}

bool TExtFrame1::EditedRowIsComplete() {
  QStringList missing;
  for (const auto& [edit, label] :
       {std::pair{eExtension_, "LExtension"}, {edit3_, "LName"}, {edit2_, "LApplicationPath"}}) {
    if (edit->text().isEmpty()) missing << FieldName(findChild<QLabel*>(label)->text());
  }
  if (missing.isEmpty()) return true;
  showMessage(missingFields_->property(kLanguageText).toString().arg(missing.join(", ")));
  return false;
}

// A cancelled choice leaves the boxes as they were. A chosen file overwrites three of them:
// /usr/bin/viewer gives that path, the name viewer and the command line #file.
void TExtFrame1::Button1Click() {
  const QString file = chooseApplication();
  if (file.isEmpty()) return;
  edit2_->setText(file);
  edit3_->setText(QFileInfo(file).fileName());
  eCommandline_->setText(QStringLiteral("#file"));
}

void TExtFrame1::BtnAddClick() {
  if (!EditedRowIsComplete()) return;
  // Giving the list as parent appends the item at the bottom, which GetRowsText puts first in the
  // text. Nothing compares it with the other rows, so the same row can be added twice.
  SetItem(new QTreeWidgetItem(listView1_), EditedRow());
}

void TExtFrame1::BtnReplaceClick() {
  const QList<QTreeWidgetItem*> selected = listView1_->selectedItems();
  if (selected.isEmpty() || !EditedRowIsComplete()) return;
  // The first selected row in list order, whatever order the selection was made in.
  QTreeWidgetItem* first = selected.front();
  // If selectedItems gives row 4 and then row 2, first starts at 4 and moves to 2; row 2 is
  // replaced and row 4 stays as it is.
  for (QTreeWidgetItem* item : selected) {
    if (listView1_->indexOfTopLevelItem(item) < listView1_->indexOfTopLevelItem(first))
      first = item;
  }
  SetItem(first, EditedRow());
}

void TExtFrame1::BtnDeleteClick() {
  // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed. An
  // empty selection deletes nothing.
  qDeleteAll(listView1_->selectedItems());
}

void TExtFrame1::ListView1Change(QTreeWidgetItem* item) {
  // The item is null when no row is current, for example once the last one is deleted; the boxes
  // then keep their text, ready for Add.
  if (filling_ || item == nullptr) return;
  eExtension_->setText(item->text(0));
  edit3_->setText(item->text(1));
  edit2_->setText(item->text(2));
  eCommandline_->setText(item->text(3));
  comboBox1_->setEditText(item->text(4));
}

bool TExtFrame1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == listView1_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    BtnDeleteClick();
    // Returning true ends the event here, so the tree does not see the key. The edit boxes are not
    // filtered, and Delete still edits their text.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace hopp
