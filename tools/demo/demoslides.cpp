/*
 * Takes JSON snapshots of the presentation, prints them as listings, and draws the slides that
 * differ between two of them. A caller takes one snapshot before a change and one after, and hands
 * both to writeChangedSlides, which matches slides by id and saves pictures and the deck.
 * Function-local statics hold state for the whole run: the last listing, the output root, the
 * folders made and the paths written. So the output root must be set before demoOutputFolder is
 * called, and demoRemoveEmptyMadeFolders belongs after the last write.
 */
#include "demoslides.h"

#include <filesystem>
#include <system_error>

#include "demohost.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexnotespage.h"
#include "yexcore/kyexsaveas.h"

#include "mralite/klitelabel.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTextDocument>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QSet>
#include <QJsonArray>
#include <QMap>
#include <QStringList>

// A "text" entry wins over the paragraphs even when it is empty. Otherwise paragraphs "A" and "B"
// give "A\rB", and a shape with neither gives an empty string.
QString demoShapeText(const QJsonObject &shape)
{
    if (shape.contains(QStringLiteral("text")))
        return shape.value(QStringLiteral("text")).toString();
    QStringList paragraphs;
    for (const QJsonValue &p : shape.value(QStringLiteral("paragraphs")).toArray())
        paragraphs.append(p.toObject().value(QStringLiteral("text")).toString());
    return paragraphs.join(QLatin1Char('\r'));
}

namespace {

// Makes a text of several paragraphs fit one printed line: "A\rB" becomes "A / B".
QString oneLine(const QString &text)
{
    return text.split(QLatin1Char('\r')).join(QStringLiteral(" / "));
}

// The font family the shape's text is drawn in: its character runs' Latin
// fonts where it has runs, else its own font (empty: the default font).
QString fontFamilyOf(const QJsonObject &shape)
{
    // Each family is taken once, in the order of first use, so runs in Arial, Calibri and Arial
    // again give "Arial/Calibri".
    QStringList families;
    for (const QJsonValue &run : shape.value(QStringLiteral("runs")).toArray()) {
        const QString latin = run.toObject().value(QStringLiteral("latin")).toString();
        if (!latin.isEmpty() && !families.contains(latin))
            families.append(latin);
    }
    return families.isEmpty() ? shape.value(QStringLiteral("font")).toObject().value(QStringLiteral("family")).toString()
                              : families.join(QLatin1Char('/'));
}

// Where a named font is not installed here, the face its text is drawn in:
// one of its metrics put in its place, or the one the font matching falls
// back to (empty: drawn in the font named, or in the default font).
QString drawnFaceNote(const QString &family)
{
    // A slash means that fontFamilyOf joined several families; there is no single face to look up
    // then, so no note is made.
    if (family.isEmpty() || family.contains(QLatin1Char('/')))
        return QString();
    bool ofItsMetrics = false;
    const QString drawn = KYexHostControl::drawnFontFamily(family, &ofItsMetrics);
    // Font names are compared without regard to case, so a mere difference in spelling is not told
    // as a replacement.
    if (drawn.compare(family, Qt::CaseInsensitive) == 0)
        return QString();
    return ofItsMetrics ? QStringLiteral(" (drawn in %1, which has the metrics of %2)").arg(drawn, family)
                        : QStringLiteral(" (%1 is not installed here: drawn in %2)").arg(family, drawn);
}

QString notesText(const QJsonObject &slide)
{
    // The snapshot may hold the notes as a plain string or as an object with shapes. Of the
    // shapes, only those with placeholder 2 count; a slide without notes falls through both forms
    // and gives an empty string.
    const QJsonValue notes = slide.value(QStringLiteral("notes"));
    if (notes.isString())
        return notes.toString();
    QStringList texts;
    for (const QJsonValue &shape : notes.toObject().value(QStringLiteral("shapes")).toArray()) {
        if (shape.toObject().value(QStringLiteral("placeholder")).toInt() == 2)
            texts.append(demoShapeText(shape.toObject()));
    }
    return texts.join(QLatin1Char('\r'));
}
} // namespace

QJsonObject demoSnapshot(IKPresentation *presentation)
{
    return KYexHostControl::presentationJson(presentation);
}

namespace {
// The slides as the last listing showed them (by slide id).
QMap<int, QJsonObject> &lastListed()
{
    // Lives as long as the process, so a listing is compared with the one before it even when
    // another flow step printed that one.
    static QMap<int, QJsonObject> slides;
    return slides;
}
} // namespace

namespace {
// The title and centred-title placeholders.
bool isTitlePlaceholder(int placeholder)
{
    return placeholder == 1 || placeholder == 3;
}
} // namespace

// The first title placeholder decides, even when its text is empty; later ones are not looked at.
QString demoSlideTitle(const QJsonObject &slide)
{
    for (const QJsonValue &value : slide.value(QStringLiteral("shapes")).toArray())
        if (isTitlePlaceholder(value.toObject().value(QStringLiteral("placeholder")).toInt()))
            return demoShapeText(value.toObject());
    return QString();
}

// Prints a blank line, the caption, then each slide in deck order. The shapes of a slide are
// gathered first and printed afterwards, because the title line comes before the texts wherever
// the title stands among the shapes.
void printDemoSlides(const QString &caption, const QJsonObject &snapshot)
{
    DemoHost::print(QString());
    DemoHost::print(QStringLiteral("== %1 ==").arg(caption));
    const QJsonArray slides = snapshot.value(QStringLiteral("slides")).toArray();
    QMap<int, QJsonObject> listed;
    // A title look is told once for a run of slides that share it.
    QString lastLook;
    for (int i = 0; i < slides.size(); ++i) {
        const QJsonObject slide = slides.at(i).toObject();
        const int slideId = slide.value(QStringLiteral("id")).toInt();
        listed.insert(slideId, slide);
        // A slide id that was not in the last listing gives an empty object here, which differs
        // from the slide, so a new slide is listed in full. The comparison covers the whole slide
        // object, notes included.
        const bool unchanged = lastListed().value(slideId) == slide;
        QString title;
        QString look;
        QStringList texts;
        for (const QJsonValue &value : slide.value(QStringLiteral("shapes")).toArray()) {
            const QJsonObject shape = value.toObject();
            const int placeholder = shape.value(QStringLiteral("placeholder")).toInt();
            const QString text = demoShapeText(shape);
            const int id = shape.value(QStringLiteral("id")).toInt();
            // Only the first title with text is used as the title. A second title placeholder
            // falls through to the branches below and is listed like any other shape.
            if (title.isEmpty() && isTitlePlaceholder(placeholder)) {
                title = text;
                const QJsonObject font = shape.value(QStringLiteral("font")).toObject();
                const QString family = fontFamilyOf(shape);
                look = QStringLiteral("%1, %2 on %3")
                           .arg(family.isEmpty() ? QStringLiteral("default font") : family,
                                font.value(QStringLiteral("color")).toString(QStringLiteral("default colour")),
                                shape.value(QStringLiteral("fill")).toString(QStringLiteral("no fill")));
                // The note is empty for an empty family, which keeps the all-default look equal to
                // the literal string tested further down.
                look += drawnFaceNote(family);
            } else if (shape.contains(QStringLiteral("smartart"))) {
                QStringList nodes;
                for (const QJsonValue &node : shape.value(QStringLiteral("smartart")).toObject().value(QStringLiteral("nodes")).toArray())
                    nodes.append(node.toObject().value(QStringLiteral("text")).toString());
                texts.append(QStringLiteral("smartart [%1] %2").arg(id).arg(nodes.join(QStringLiteral(" / "))));
            } else if (shape.value(QStringLiteral("kind")).toInt() == kShapePicture) {
                texts.append(QStringLiteral("picture [%1] %2, %3 x %4 at %5, %6")
                                 .arg(id)
                                 .arg(shape.value(QStringLiteral("picture")).toString())
                                 .arg(shape.value(QStringLiteral("width")).toDouble())
                                 .arg(shape.value(QStringLiteral("height")).toDouble())
                                 .arg(shape.value(QStringLiteral("left")).toDouble())
                                 .arg(shape.value(QStringLiteral("top")).toDouble()));
            } else if (!text.isEmpty()) {
                // Text in a font of its own says which (runs set by a change).
                const QString family = shape.contains(QStringLiteral("runs")) ? fontFamilyOf(shape) : QString();
                // The text and the font go in through one arg() call, so a "%3" inside the slide's
                // own text is not taken for a place marker.
                texts.append(QStringLiteral("text [%1] %2%3")
                                 .arg(id)
                                 .arg(oneLine(text), family.isEmpty() ? QString() : QStringLiteral(" (in %1)").arg(family)));
            }
        }
        DemoHost::print(QStringLiteral("slide %1: %2%3")
                            .arg(i + 1)
                            .arg(title.isEmpty() ? QStringLiteral("(no title)") : title,
                                 unchanged ? QStringLiteral(" (as listed before)") : QString()));
        // Leaves before lastLook is touched, so an unchanged slide does not break a run of slides
        // that share a look.
        if (unchanged)
            continue;
        if (!look.isEmpty() && look != lastLook && look != QLatin1String("default font, default colour on no fill"))
            DemoHost::print(QStringLiteral("    title look: %1").arg(look));
        // Stored even when nothing was printed: with looks A, A, B, A the look is told for the
        // first, third and fourth slide.
        lastLook = look;
        for (const QString &text : texts)
            DemoHost::print(QStringLiteral("    %1").arg(text));
        const QString notes = notesText(slide);
        DemoHost::print(QStringLiteral("    notes: %1").arg(notes.isEmpty() ? QStringLiteral("(none)") : oneLine(notes)));
    }
    // Replaced as a whole after the loop, since the loop still compares with the old listing.
    // Slides that are gone from this snapshot are forgotten.
    lastListed() = listed;
}

namespace {
QString &outputRoot()
{
    static QString folder;
    return folder;
}

} // namespace

// A file this run is about to write where an earlier run (into the same
// folder) left one of the same name: said, as the earlier one is replaced.
void demoSayWhatIsReplaced(const QString &path)
{
    // Absolute paths are kept, so the same file reached through a relative path counts as one. The
    // call has to come before the write: afterwards the run's own new file would look like one
    // left by an earlier run.
    static QSet<QString> written;
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!written.contains(file) && QFileInfo::exists(file))
        DemoHost::print(QStringLiteral("host: %1 is replaced (an earlier run wrote it)").arg(file));
    written.insert(file);
}

void setDemoOutputRoot(const QString &folder)
{
    outputRoot() = folder;
}

QString demoOutputFolder(const QString &flow)
{
    // The flow name is used only in the default folder. With an output root set, flows write into
    // that same folder and are told apart by their file name prefixes alone.
    const QString folder = outputRoot().isEmpty()
                               ? QDir::current().absoluteFilePath(QStringLiteral("demo-output/") + flow)
                               : QDir(outputRoot()).absolutePath();
    QString why;
    // The folder is made, and tested for writing, before the flow does any work, so a bad path
    // shows up at the start.
    if (demoMakeFolder(folder, &why))
        return folder;
    DemoHost::printError(QStringLiteral("host: cannot make the picture folder %1: %2").arg(folder, why));
    return QString();
}

namespace {
// The folders this run made for pictures, each with the topmost folder it
// made on the way (the folder itself when only it was missing).
QList<QPair<QString, QString>> &madeFolders()
{
    static QList<QPair<QString, QString>> folders;
    return folders;
}
} // namespace

void demoRemoveEmptyMadeFolders()
{
    for (const auto &made : madeFolders()) {
        // From the folder up to the topmost one made, while each is empty.
        for (QString dir = made.first; dir.startsWith(made.second); dir = QFileInfo(dir).absolutePath()) {
            // Hidden and system entries count as content, so a folder holding only a dot file is
            // kept. With /a/b/c made and /a/b as the topmost new folder, c is tried first, then b,
            // and the walk ends there without touching /a.
            if (!QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) || !QDir().rmdir(dir))
                break;
            if (dir == made.second)
                break;
        }
    }
    // The list is emptied, so a second call does nothing unless more folders were made in between.
    madeFolders().clear();
}

// Does its work in three steps: notes which part of the path is missing, creates it, and proves
// with a temporary file that it can be written to. When creation fails, it walks back up the path
// to find the reason. The pointer why must not be null, as it is written on each failure.
bool demoMakeFolder(const QString &folder, QString *why)
{
    std::error_code error;
    const std::filesystem::path path(QDir(folder).absolutePath().toStdString());
    // The topmost folder of the path that is missing, to take away again
    // when the run leaves nothing in it.
    std::filesystem::path top;
    // Walks up until something exists. For /a/b/c where only /a is there, top goes from /a/b/c to
    // /a/b and stays there. It must run before the folders are created, or nothing would be
    // missing any more; top stays empty when the whole path exists.
    for (std::filesystem::path p = path; !p.empty() && p != p.root_path() && !std::filesystem::exists(p, error); p = p.parent_path())
        top = p;
    std::filesystem::create_directories(path, error);
    // The return value of create_directories is of no use here, as it is false for a folder that
    // already existed; the error code and the directory test decide instead.
    if (!error && std::filesystem::is_directory(path, error)) {
        if (!top.empty())
            madeFolders().append({QString::fromStdString(path.string()), QString::fromStdString(top.string())});
        // A folder the pictures cannot be written into is no picture folder.
        QTemporaryFile probe(QDir(folder).absoluteFilePath(QStringLiteral(".demo-write-check-XXXXXX")));
        // The probe file is removed by its destructor on either way out, so the folder is left as
        // empty as it was. The folder was recorded before the probe, so one that turns out not to
        // be writable is still taken away at the end.
        if (probe.open())
            return true;
        *why = QStringLiteral("no permission to write in %1 (%2)").arg(QDir(folder).absolutePath(), probe.errorString());
        return false;
    }
    // No error was reported, yet the path is not a folder; a code is set so that the last branch
    // below has a message to give.
    if (!error)
        error = std::make_error_code(std::errc::not_a_directory);
    // The part of the path that stands in the way, when one does.
    std::filesystem::path blocker = path;
    // Finds the nearest part of the path that exists. For /a/file/c, where file is a plain file,
    // the walk stops at /a/file, and the message names that instead of the full path.
    while (!blocker.empty() && blocker != blocker.root_path() && !std::filesystem::exists(blocker))
        blocker = blocker.parent_path();
    const QString at = QString::fromStdString(blocker.string());
    if (std::filesystem::exists(blocker) && !std::filesystem::is_directory(blocker))
        *why = QStringLiteral("%1 is a file, not a folder").arg(at);
    else if (error == std::errc::permission_denied)
        *why = QStringLiteral("no permission to write in %1").arg(at);
    else
        *why = QString::fromLocal8Bit(error.message().c_str());
    return false;
}

// Only slides of the later snapshot are visited: a deleted slide gets no picture, and a slide that
// merely moved counts as unchanged. File names carry the slide's position in the later deck, not
// its id. The presentation must still be in the state of the later snapshot, because the pictures
// are drawn from it live.
int writeChangedSlides(IKPresentation *presentation, const QJsonObject &before, const QJsonObject &after,
                       const QString &folder, const QString &prefix)
{
    const QJsonArray a = before.value(QStringLiteral("slides")).toArray();
    const QJsonArray b = after.value(QStringLiteral("slides")).toArray();
    // The slides before by id: a slide is compared with itself, wherever
    // slides were inserted or moved.
    QMap<int, QJsonObject> earlier;
    for (const QJsonValue &slide : a)
        earlier.insert(slide.toObject().value(QStringLiteral("id")).toInt(), slide.toObject());
    int written = 0;
    for (int i = 0; i < b.size(); ++i) {
        QJsonObject is = b.at(i).toObject();
        const int id = is.value(QStringLiteral("id")).toInt();
        const bool isNew = !earlier.contains(id);
        QJsonObject was = earlier.value(id);
        if (!isNew && was == is)
            continue;
        // Changed notes are shown on the slide's notes page (the slide with
        // its notes below); any other change (or a new slide) on the slide itself.
        const bool notesChanged = !isNew && was.value(QStringLiteral("notes")) != is.value(QStringLiteral("notes"));
        // Taken out of both copies only after notesChanged is known, so that what is left tells
        // whether the slide itself changed. A slide with new notes only thus gets a notes picture
        // and no slide picture.
        was.remove(QStringLiteral("notes"));
        is.remove(QStringLiteral("notes"));
        const bool slideChanged = isNew || was != is;
        bool ok = true;
        if (slideChanged) {
            const QString path = QDir(folder).filePath(QStringLiteral("%1-slide%2.png").arg(prefix).arg(i + 1));
            demoSayWhatIsReplaced(path);
            const bool saved = KYexHostControl::saveSlidePng(presentation, i + 1, path);
            DemoHost::print(saved ? QStringLiteral("host: wrote %1").arg(path) : QStringLiteral("host: could not write %1").arg(path));
            ok = ok && saved;
        }
        if (notesChanged) {
            const QString path = QDir(folder).filePath(QStringLiteral("%1-notes%2.png").arg(prefix).arg(i + 1));
            demoSayWhatIsReplaced(path);
            const bool saved = KYexNotesPage::savePng(presentation, i + 1, path);
            DemoHost::print(saved ? QStringLiteral("host: wrote %1 (the notes page: slide %2 with its notes)").arg(path).arg(i + 1)
                                  : QStringLiteral("host: could not write %1").arg(path));
            ok = ok && saved;
        }
        // A slide counts once, and only if every picture it needed was saved: with shapes and
        // notes both changed, one failed save leaves it uncounted.
        if (ok)
            ++written;
    }
    // The changed deck is saved beside its pictures, as the user would keep it.
    if (written > 0) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1-deck.json").arg(prefix));
        demoSayWhatIsReplaced(path);
        QString error;
        DemoHost::print(KYexSaveAs::save(presentation, path, &error)
                            ? QStringLiteral("host: the changed deck is saved as %1 (open it again with --fixture %1)").arg(path)
                            : QStringLiteral("host: the changed deck could not be saved: %1").arg(error));
    }
    return written;
}

// The steps are chained so that the first failure ends them. Without the final commit, QSaveFile
// discards its temporary file and leaves an older picture at the path as it was.
bool demoSavePicture(const QImage &picture, const QString &path)
{
    demoSayWhatIsReplaced(path);
    QSaveFile file(path);
    return !picture.isNull() && file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
}

// Each entry is one line: x, y, width and height separated by spaces, then a tab, the font, a tab
// and the text. The coordinates are those of the given widget, so they fit the picture only if it
// was grabbed from that widget at the same scale.
void demoNoteLabels(QImage &picture, const QWidget *widget)
{
    QStringList lines;
    for (const QWidget *child : widget->findChildren<QWidget *>()) {
        // Visibility is judged relative to the widget, so children count even when the widget
        // itself is not on the screen.
        if (!child->isVisibleTo(widget) || child->width() <= 0)
            continue;
        QString text;
        QRect room;
        if (const auto *label = qobject_cast<const QLabel *>(child)) {
            // Wrapped and rich texts are passed over: they may take several lines, and for rich
            // text the string holds markup and not what is drawn.
            if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
                continue;
            const auto *lite = qobject_cast<const KLiteLabel *>(label);
            text = lite ? lite->displayedText() : label->text();
            room = label->contentsRect();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(child)) {
            text = button->text();
            room = button->rect();
        }
        // Also drops the children that are neither label nor button, whose text stayed empty. A
        // text with a line break would split its entry in two, as line breaks separate the
        // entries.
        if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')))
            continue;
        // The rectangle is still in the child's coordinates; this moves it into those of the
        // widget and keeps its size.
        room.moveTopLeft(child->mapTo(widget, room.topLeft()));
        lines << QStringLiteral("%1 %2 %3 %4\t%5\t%6")
                     .arg(room.x())
                     .arg(room.y())
                     .arg(room.width())
                     .arg(room.height())
                     .arg(child->font().toString(), text);
    }
    if (!lines.isEmpty())
        picture.setText(QStringLiteral("Labels"), lines.join(QLatin1Char('\n')));
}

// For "IKShape::deleteShape" the colons stand at 7, so the call starts at 9 and is "deleteShape".
// A step without "::" or not starting with "I" is taken as a title already and returned unchanged,
// which also covers an empty string.
QString demoUndoTitle(const QString &step)
{
    const int colons = step.lastIndexOf(QLatin1String("::"));
    if (colons < 0 || !step.startsWith(QLatin1Char('I')))
        return step;
    static const QMap<QString, QString> named{{QStringLiteral("applyLayout"), QStringLiteral("Slide Layout")},
                                              {QStringLiteral("setText"), QStringLiteral("Typing")}};
    const QString call = step.mid(colons + 2);
    // Calls whose name does not lead to the wanted wording by splitting are looked up first:
    // "IKShape::setText" gives "Typing", not "Set Text".
    if (named.contains(call))
        return named.value(call);
    // "deleteShape" -> "Delete Shape"
    QString title;
    for (const QChar c : call) {
        if (c.isUpper() && !title.isEmpty())
            title += QLatin1Char(' ');
        title += title.isEmpty() ? c.toUpper() : c;
    }
    return title;
}
