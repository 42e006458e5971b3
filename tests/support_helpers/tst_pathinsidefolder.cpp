// Whether a path lies inside a folder, with links resolved or as written.
#include "support/system/kyexfileattributes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(PathInsideFolder, ResolvedAndAsWritten)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("box"));
    const QString sibling = root.filePath(QStringLiteral("boxes"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")) && QDir().mkpath(sibling));
    for (const QString &file : {folder + QStringLiteral("/a.pptx"), folder + QStringLiteral("/sub/b.png"),
                                sibling + QStringLiteral("/c.png"), root.filePath(QStringLiteral("out.png"))}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A link inside the folder that leads out of it.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("out.png")), folder + QStringLiteral("/link.png")));

    struct Case {
        QString path;
        bool resolved;
        bool asWritten;
    };
    const Case cases[] = {
        {folder + QStringLiteral("/a.pptx"), true, true},
        {folder + QStringLiteral("/sub/b.png"), true, true},
        {folder + QStringLiteral("/sub/../a.pptx"), true, true},
        {folder, false, false},                                  // the folder itself
        {sibling + QStringLiteral("/c.png"), false, false},      // a name that only starts alike
        {folder + QStringLiteral("/../out.png"), false, false},  // climbs out
        {folder + QStringLiteral("/link.png"), false, true},     // leads out through a link
        {folder + QStringLiteral("/missing.png"), false, true},  // not made yet
        {QString(), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(liesInsideFolder(c.path, folder), c.resolved) << c.path.toStdString();
        EXPECT_EQ(liesInsideFolder(c.path, folder, PathForm::AsWritten), c.asWritten) << c.path.toStdString();
    }
    EXPECT_FALSE(liesInsideFolder(folder + QStringLiteral("/a.pptx"), QString()));
    EXPECT_FALSE(liesInsideFolder(folder + QStringLiteral("/a.pptx"), root.filePath(QStringLiteral("gone"))));
}
