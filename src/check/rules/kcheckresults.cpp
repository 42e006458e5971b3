/*
 * Sorts check types into card categories and names those categories, the name being derived from
 * the number.
 */
#include "check/rules/kcheckresults.h"

namespace kyexnavimocheckppt {

int cardCategoryOfCheckType(int type)
{
    switch (type) {
    case CheckTitlePosition:
    case CheckTextOverlap:
        return 1;
    case CheckTitleFontSize:
    case CheckLineSpacing:
    case CheckFont:
    case CheckNone:
        return 2;
    case CheckTextContent:
        return 0;
    // An unknown type gets -1, which cardCommandTypeName turns into an empty string, so a new
    // check type needs a case here.
    default:
        return -1;
    }
}

QString cardCommandTypeName(int type)
{
    switch (cardCategoryOfCheckType(type)) {
    case 0:
        return QStringLiteral("content");
    case 1:
        return QStringLiteral("layout");
    case 2:
        return QStringLiteral("style");
    default:
        return QString();
    }
}

} // namespace kyexnavimocheckppt
