// The assistant's template folder: made once, its parent hidden.
#include "intentions/templates/service/kassistanttemplatefolder.h"

#include "mra/mrauserdircontrol.h"
#include "win32/win32control.h"
#include "win32/win32files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace aislidebeautify;

TEST(TemplateFolder, MadeOnceWithItsParentHidden)
{
    const QString previous = mra::userdir::userDir();
    QTemporaryDir user;
    mra::userdir::setUserDir(user.path());
    const int before = win32control::recorder().count("SetFileAttributesW");
    const QString expected = QDir::toNativeSeparators(user.path() + "/zepassist/onlinetemplates/");
    EXPECT_EQ(assistantTemplateFolder(), expected);
    EXPECT_TRUE(QDir(expected).exists());
    EXPECT_EQ(assistantTemplateFolder(), expected);
    const auto hidden = win32control::recorder().callsOf("SetFileAttributesW");
    ASSERT_EQ(hidden.size(), before + 1);
    EXPECT_EQ(hidden.last().args.value(0).toString(), QDir::toNativeSeparators(user.path() + "/zepassist"));
    const std::wstring parent = (user.path() + "/zepassist").toStdWString();
    EXPECT_TRUE(GetFileAttributesW(parent.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    const QString path = localUploadPath();
    EXPECT_TRUE(path.startsWith(expected) && path.endsWith(".pptx")) << path.toStdString();
    mra::userdir::setUserDir(previous);
}

TEST(TemplateFolder, NoUserFolderMakesNothing)
{
    const QString previous = mra::userdir::userDir();
    mra::userdir::setUserDir(QString(QChar(0)));
    const int before = win32control::recorder().count("SetFileAttributesW");
    EXPECT_TRUE(assistantTemplateFolder().isEmpty());
    EXPECT_EQ(win32control::recorder().count("SetFileAttributesW"), before);
    mra::userdir::setUserDir(previous);
}
