#pragma once

class QPlainTextEdit;
class QWidget;

// A multi-line box of a knowledge base entry's text (conclusion, causes,
// advice), tagged with its control id; a read-only one takes focus only
// when clicked, so it can still be selected and copied from.
QPlainTextEdit* MakeKnowledgeTextField(QWidget* parent, int id, bool readOnly);
