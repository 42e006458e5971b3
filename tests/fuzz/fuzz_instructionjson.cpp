// The instruction editor's JSON array: any input loaded as an array, written
// back and exported as plain text; every listed object must stand on its own
// start and end markers, in order and without overlap.
#include "fuzzsupport.h"

#include "editor/ktextobjectedit.h"
#include "editor/objects/ktextobject.h"
#include "editor/plaintext/qplaintextdocumentlayout.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The editor is a widget: the run's application object must be a widget
// application, made before the shared setup (which then keeps it).
void ensureWidgetApp()
{
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "kyexfuzz";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv); // kept for the life of the process
    }
    kyexfuzz::ensureApp();
}

ktextobjectedit::QPlainTextDocumentLayout::CharacterKind kindAt(QTextDocument *doc, int pos)
{
    QTextCursor c(doc);
    c.setPosition(pos + 1);
    return ktextobjectedit::QPlainTextDocumentLayout::kindOf(c.charFormat());
}
// The characters a text becomes in the document: line breaks and frame
// marks turn into block separators.
QString asDocumentText(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            c = QChar::ParagraphSeparator;
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureWidgetApp();
    const QJsonArray array = QJsonDocument::fromJson(kyexfuzz::bytes(data, size)).array();
    KTextObjectEdit edit;
    edit.insertJsonObjects(array, [] { return QStringLiteral("provided"); });
    const QJsonArray written = edit.toJsonArray();
    (void)edit.toPlainText();
    QTextDocument *doc = edit.document();
    const QString raw = doc->toRawText();
    int previousEnd = 0;
    for (int i = 0; i < edit.textObjectCount(); ++i) {
        KTextObject *object = edit.textObjectAt(i);
        const int start = object->position();
        const int end = start + object->displayText().size() + 1 + (object->hasIcon() ? 1 : 0);
        kyexfuzz::check(start >= previousEnd && end < raw.size(), "objects lie in order inside the document");
        kyexfuzz::check(raw.at(start) == QChar::ObjectReplacementCharacter &&
                            kindAt(doc, start) == ktextobjectedit::QPlainTextDocumentLayout::StartMarker,
                        "an object starts on its start marker");
        kyexfuzz::check(raw.at(end) == QChar::ObjectReplacementCharacter &&
                            kindAt(doc, end) == ktextobjectedit::QPlainTextDocumentLayout::EndMarker,
                        "an object ends on its end marker");
        kyexfuzz::check(raw.mid(start + 1, object->displayText().size()) == asDocumentText(object->displayText()),
                        "an object's characters are its shown text");
        previousEnd = end + 1;
    }
    // What was written loads again into the same objects.
    KTextObjectEdit again;
    again.insertJsonObjects(written, {});
    kyexfuzz::check(again.textObjectCount() == edit.textObjectCount(), "the written array holds the same objects");
    return 0;
}
