/*
 * Flattens a generation outline into one string per page, with nested items written by recursion,
 * and offers overloads that turn Qt strings and lists into std::string for test comparisons and
 * messages.
 */
#pragma once
// A compact text form of a generation outline for the tests:
// one line per page "type|title|sectionTitle|number|items", items as
// text{child,child}.
#include "models/generation/kgenerationslidesinfo.h"

#include <QStringList>

#include <ostream>
#include <string>

inline std::string S(const QString &s)
{
    return s.toStdString();
}

inline std::string S(const QStringList &l)
{
    return l.join(QStringLiteral(" ; ")).toStdString();
}


// Recurses into children: an item a with children b and c gives "a{b,c}", and an item without
// children gets no braces.
inline QString dumpItems(const QVector<std::shared_ptr<SlideStringItem>> &items)
{
    QStringList out;
    for (const auto &item : items) {
        QString s = item->text;
        if (!item->children.isEmpty())
            s += QLatin1Char('{') + dumpItems(item->children) + QLatin1Char('}');
        out << s;
    }
    return out.join(QLatin1Char(','));
}

inline QStringList dumpPages(const KGenerationSlidesInfo &info)
{
    QStringList out;
    for (const SlidePageInfo &page : info.pages) {
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(page.pageType, page.title, page.sectionTitle)
                   .arg(page.number)
                   .arg(dumpItems(page.items));
    }
    return out;
}
