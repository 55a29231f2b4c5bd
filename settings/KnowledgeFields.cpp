#include "settings/KnowledgeFields.h"

#include "records/RecordWidgets.h"

#include <QPlainTextEdit>

QPlainTextEdit* MakeKnowledgeTextField(QWidget* parent, int id, bool readOnly) {
    auto* field = new QPlainTextEdit(parent);
    TagControl(field, id);
    field->setReadOnly(readOnly);
    field->setTabChangesFocus(true);
    if (readOnly)
        field->setFocusPolicy(Qt::ClickFocus);
    return field;
}
