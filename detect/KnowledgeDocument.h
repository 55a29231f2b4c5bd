#pragma once
// Which knowledge document the viewer shows in which language.

#include <QByteArray>

namespace detect {

// The resource id of the document of `languageIndex`: Simplified Chinese
// 323, Traditional Chinese 355, English 354, Korean the English one; 0 for
// an index without one (-1: no language chosen).
int KnowledgeDocumentId(int languageIndex);

// The document's RTF bytes; empty for id 0 or a resource the program does
// not carry.
QByteArray KnowledgeDocumentBytes(int resourceId);

} // namespace detect
