/*
 * Holds the fixed choices of the note chain: which parameters a request code takes, and which note
 * code fits a page type. The page type comes either as a slide kind or as the text of a model
 * reply, and both ways end in the same five note codes. The functions keep no state apart from the
 * search words.
 */
#include "panels/notes/kyexnotesteps.h"

#include <QCoreApplication>

namespace kyexnotesteps {

QVariantMap stepParameters(const QString &code, const QString &question, const QString &label,
                           const QString &noteText, const QString &request, const QString &topic)
{
    if (code == QLatin1String("ppt_note_request"))
        return {{QStringLiteral("question"), question}};
    if (code == QLatin1String("ppt_note_theme") || code == QLatin1String("ppt_note_type"))
        return {{QStringLiteral("text"), label}};
    // Reached by the five page-type codes, and by an unknown code as well.
    return {{QStringLiteral("text"), noteText}, {QStringLiteral("request"), request}, {QStringLiteral("topic"), topic}};
}

QString noteCodeForSlideKind(const QString &kind)
{
    if (kind == QLatin1String("cover") || kind == QLatin1String("title"))
        return QStringLiteral("ppt_note_startpage");
    if (kind == QLatin1String("contents"))
        return QStringLiteral("ppt_note_catalogpage");
    if (kind == QLatin1String("sectionTitle"))
        return QStringLiteral("ppt_note_transitionpage");
    if (kind == QLatin1String("endPage"))
        return QStringLiteral("ppt_note_endpage");
    // An empty or unlisted kind also ends up here.
    return QStringLiteral("ppt_note_contentpage");
}

QString noteCodeForTypeReply(const QString &content)
{
    // The words are translated once, on the first call, so the translations must be installed
    // before it; a later language change has no effect here.
    static const QString startWord = QCoreApplication::translate("KYexNoteGenerator", "startpage");
    static const QString catalogWord = QCoreApplication::translate("KYexNoteGenerator", "catalogpage");
    static const QString transitionWord = QCoreApplication::translate("KYexNoteGenerator", "transitionpage");
    static const QString contentWord =
        QCoreApplication::translate("KYexNoteGenerator", "contentpage"); // never searched: the default
    static const QString endWord = QCoreApplication::translate("KYexNoteGenerator", "endpage");
    Q_UNUSED(contentWord);
    // The search is case-sensitive and the first hit wins: untranslated, a reply with both
    // "startpage" and "endpage" gives the start page, while "StartPage" alone falls through to the
    // content page.
    if (content.contains(startWord))
        return QStringLiteral("ppt_note_startpage");
    if (content.contains(catalogWord))
        return QStringLiteral("ppt_note_catalogpage");
    if (content.contains(transitionWord))
        return QStringLiteral("ppt_note_transitionpage");
    if (content.contains(endWord))
        return QStringLiteral("ppt_note_endpage");
    return QStringLiteral("ppt_note_contentpage");
}

} // namespace kyexnotesteps
