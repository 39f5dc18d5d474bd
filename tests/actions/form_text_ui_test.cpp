// The list editor dialog: the text comes back after "OK", "Cancel" reports the cancel.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "actions/form_text_ui.h"

using hopp::TFormText;

class FormTextTest : public QObject {
  Q_OBJECT

 private slots:
  void okGivesTheEditedTextAndCancelCancels() {
    for (const char* button : {"BtnOK", "BtnCancel"}) {
      TFormText dialog;
      dialog.MemoText()->setPlainText("one\ntwo");
      // Scheduled before exec, which blocks in its own event loop until a button closes the
      // dialog.
      QTimer::singleShot(100, &dialog, [&dialog, button] {
        dialog.MemoText()->appendPlainText("three");
        dialog.MemoText()->moveCursor(QTextCursor::End);
        QTest::keyClick(dialog.MemoText(), Qt::Key_Return);  // a line break, not OK
        // Buttons are found by object name, so renaming one leaves a null pointer here.
        dialog.findChild<QPushButton*>(button)->click();
      });
      const int result = dialog.exec();
      QCOMPARE(result,
               QString(button) == "BtnOK" ? int(QDialog::Accepted) : int(QDialog::Rejected));
      // The text is the same after Cancel, so a caller must look at the result before using it.
      QCOMPARE(dialog.MemoText()->toPlainText(), QString("one\ntwo\nthree\n"));
      QCOMPARE(dialog.windowTitle(), QString("FormText"));
    }
  }
};

QTEST_MAIN(FormTextTest)
#include "form_text_ui_test.moc"
