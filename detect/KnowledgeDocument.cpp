/*
 * Turns a language index into a resource id and reads that resource's file whole; an unresolved
 * path and a file that cannot be opened both give empty bytes, which callers cannot tell apart.
 */
#include "detect/KnowledgeDocument.h"

#include "resources/ResourceTable.h"

#include <QFile>

namespace detect {

int KnowledgeDocumentId(int languageIndex) {
    switch (languageIndex) {
    case 0:
        return kResKnowledgeHans;
    case 1:
        return kResKnowledgeHant;
    case 2:
    case 3:
        return kResKnowledgeEnglish;
    default:
        return 0;
    }
}

QByteArray KnowledgeDocumentBytes(int resourceId) {
    const QString path = ResourcePath(resourceId);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace detect
