/*
 * Lays out the dialog and wires its buttons to accept and reject; the text stays in the box, which
 * callers reach through MemoText.
 */
#include "actions/form_text_ui.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hopp {

TFormText::TFormText(QWidget* owner) : QDialog(owner) {
  setObjectName("TFormText");
  setWindowTitle("FormText");
  setModal(true);
  resize(360, 280);
  memoText_ = new QPlainTextEdit(this);
  memoText_->setObjectName("MemoText");
  memoText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // With one item per line, a long item scrolls sideways instead of looking like two.
  memoText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName("BtnOK");
  ok->setDefault(false);
  ok->setAutoDefault(false);  // Enter is a line break in the text box
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName("BtnCancel");
  // Push buttons in a dialog are auto-default unless told otherwise, so Cancel needs this as well
  // as OK.
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* bar = new QHBoxLayout;
  bar->addStretch();
  bar->addWidget(ok);
  bar->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memoText_, 1);
  layout->addLayout(bar);
}

}  // namespace hopp
