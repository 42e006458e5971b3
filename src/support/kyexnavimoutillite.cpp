/*
 * Builds small interface pieces: a file filter text, a confirm dialog centred on its parent, and
 * icons that follow the skin. loadThemeIcon settles the icon's name, then loadSkinIcon loads it
 * and binds it to one shared colour helper.
 */
#include "support/kyexnavimoutillite.h"

#include "mralite/kapplication.h"
#include "mralite/klitewidgets.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

namespace KYexnavimoUtilLite {

QString suffixPatternText(const QStringList &suffixes)
{
    QString text;
    for (int i = 0; i < suffixes.size(); ++i) {
        // The separator goes between entries, not after the last: png and jpg give "*.png; *.jpg",
        // and an empty list gives an empty text.
        if (i + 1 < suffixes.size())
            text += QStringLiteral("*.%1; ").arg(suffixes[i]);
        else
            text += QStringLiteral("*.%1").arg(suffixes[i]);
    }
    return text;
}

// The result is 1 for confirm, 0 for cancel and 2 for the close button; a null parent also gives
// 2, so callers see it as a closed dialog.
int createLiteContentDialog(QWidget *parent, const QString &title, const QString &content,
                            const QString &confirmText, const QString &cancelText, bool confirmOnly, int iconType)
{
    if (!parent)
        return 2;
    auto *dlg = new KLiteContentDlg(parent, iconType);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->applyThemeClass(QStringLiteral("KLiteContentDlg"));
    dlg->setButtonResult(KLiteContentDlg::Confirm, 1);
    dlg->setCloseButtonResult(2);
    if (!confirmOnly) {
        dlg->setButtonResult(KLiteContentDlg::Cancel, 0);
        dlg->setButtonText(KLiteContentDlg::Cancel, cancelText);
        dlg->setButtonVisible(KLiteContentDlg::Cancel, true);
    } else {
        dlg->setButtonVisible(KLiteContentDlg::Cancel, false);
    }
    dlg->setTitleDragArea(true);
    dlg->setTitle(title);
    dlg->setContent(content);
    dlg->setButtonText(KLiteContentDlg::Confirm, confirmText);
    dlg->show();
    // Centring follows show() and uses the size the dialog has by then: 300 wide over an 800 wide
    // parent at x 100 gives 100 + 250 = 350.
    const QPoint topLeft = parent->mapToGlobal(QPoint(0, 0));
    dlg->move(topLeft.x() + (parent->width() - dlg->width()) / 2,
              topLeft.y() + (parent->height() - dlg->height()) / 2);
    return dlg->exec();
}

QIcon loadSkinIcon(const QString &name)
{
    // Created and registered once, on the first call, and never deleted here, as the skin is
    // handed its raw pointer.
    static LoadIconHelp *helper = [] {
        auto *h = new LoadIconHelp;
        if (KAppSkin *skin = KApplication::skin())
            skin->regIconColorGroupObject(QStringLiteral("Default"), h, false);
        return h;
    }();
    const QIcon icon = KApplication::loadIcon(name);
    if (KAppSkin *skin = KApplication::skin())
        return skin->bindIconColor(icon, helper, false);
    return icon;
}

QIcon loadThemeIcon(const QString &name)
{
    // Without an application object the dark test is skipped and the plain name is used; under a
    // dark skin "save" becomes "save_dark".
    if (QCoreApplication::instance()) {
        if (KAppSkin *skin = KApplication::skin(); skin && skin->isDarkSkin())
            return loadSkinIcon(name + QStringLiteral("_dark"));
    }
    return loadSkinIcon(name);
}

} // namespace KYexnavimoUtilLite
