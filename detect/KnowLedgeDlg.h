#pragma once
// The knowledge viewer (dialog 322): a read-only document on hair and scalp
// in the current language, with its pictures, to read while waiting. Opened
// from the examination window without any precondition.

#include <QDialog>

class QTextBrowser;

class CKnowLedgeDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId { IDC_TEXT = 4677 };

    explicit CKnowLedgeDlg(QWidget* parent = nullptr);

    QTextBrowser* Text() const { return text_; }
    // The resource id of the document shown; 0: none (the viewer is empty).
    int DocumentId() const { return documentId_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextBrowser* text_ = nullptr;
    int documentId_ = 0;
};
