// The presentation generation service: outlines of documents and pasted
// text, the outline task, and slides from outlines, with their faults.
#include "generationservice.h"

#include "defaultscenario.h"
#include "filescenario.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextCodec>

namespace kyextest {
namespace {
// Plays the server side of the generation service for tests: requests with a valid signature and
// an enciphered body get JSON replies or event streams. Setters script faults, events, polls,
// piece sizes and a file lookup per service object, and handle reads them under the same mutex. It
// checks the signature first, then applies a scripted fault, reads the body, may refuse a file
// that is no document, and last picks the answer by path. Streams are built from plain event
// objects, which eventLine enciphers one by one and streamReply cuts into pieces or damages as the
// fault asks.
QByteArray compact(const QJsonObject &object)
{
    // Compact JSON holds no line breaks, which eventLine relies on: a break inside the object
    // would split the "data: " line of an event.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Only the payload is enciphered; "code" stays readable beside it. The cipher text is base64, so
// fromLatin1 loses nothing.
QJsonObject enciphered(const QJsonObject &data)
{
    return {{QStringLiteral("code"), 0}, {QStringLiteral("data"), QString::fromLatin1(emulatorEncipher(compact(data)))}};
}
} // namespace

EmulatorGenerationService::EmulatorGenerationService(const QString &baseUrl)
    : m_baseUrl(baseUrl), m_polls(defaultTaskPolls())
{
}

// Judges a file by its first bytes: a known signature or byte order mark settles it, and anything
// else has to pass as plain text.
bool EmulatorGenerationService::isDocument(const QByteArray &head)
{
    for (const char *magic : {"PK\x03\x04", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "%PDF-", "{\\rtf"}) {
        if (head.startsWith(magic))
            return true;
    }
    // UTF-16 text has to be accepted by its byte order mark here, since its bytes would fail the
    // UTF-8 and control byte checks below.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    // Text: valid UTF-8 (a character cut at the end of the head does not
    // count) without control bytes but tabs, line ends and form feeds.
    const QByteArray text = head.left(64 * 1024);
    // With a state passed in, the codec counts an incomplete last character in remainingChars and
    // not in invalidChars. A head that ends after two bytes of a three-byte character therefore
    // still passes.
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars > 0)
        return false;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so
        // without the cast all non-ASCII text would be refused.
        const uchar u = uchar(c);
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return false;
    }
    // An empty file has no signature and no bad byte either, and is refused here.
    return !text.isEmpty();
}

// The function gives a file's bytes by its id. A null array means the file is unknown and lets the
// request pass, while an empty array that is not null is refused as no document.
void EmulatorGenerationService::setDocuments(std::function<QByteArray(const QString &fileId)> content)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // handle calls this function while it holds m_mutex, so the function must not call back into
    // this service, or it would deadlock.
    m_documents = std::move(content);
}

// Replaces any earlier script of the path. A positive times is counted down by one for each
// request it meets, zero switches the script off, and a negative one stays in force for good.
void EmulatorGenerationService::setFault(const QString &path, const Script &script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.insert(path, script);
}

// With bytes at zero or below a stream goes out as one piece per event; above zero the joined
// stream is cut by that size, whatever event the cut falls in. The delay holds for both.
void EmulatorGenerationService::setPieces(int bytes, int pieceDelayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pieceBytes = bytes;
    m_pieceDelayMs = pieceDelayMs;
}

// An empty list brings back the built-in events of the path, because handle takes an empty list as
// nothing set.
void EmulatorGenerationService::setEvents(const QString &path, const QList<QJsonObject> &events)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.insert(path, events);
}

void EmulatorGenerationService::setTaskPolls(const QList<QJsonObject> &polls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_polls = polls;
    // Starts the new list from its first entry, even when a task is already being polled.
    m_polled = 0;
}

QStringList EmulatorGenerationService::cancelledTasks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

// Counts the queries since the last task creation or setTaskPolls, including those after the list
// of polls has run out.
int EmulatorGenerationService::pollCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_polled;
}

// One server-sent event: the blank line at the end closes it. Key and IV are fixed, so the same
// event gives the same bytes each time, and streamReply can work out positions in a stream from
// the sizes of single events.
QByteArray EmulatorGenerationService::eventLine(const QJsonObject &event)
{
    return "data: " + compact(enciphered(event)) + "\n\n";
}

QByteArray EmulatorGenerationService::streamBytes(const QList<QJsonObject> &events)
{
    QByteArray bytes;
    for (const QJsonObject &event : events)
        bytes += eventLine(event);
    return bytes;
}

// A section list first, then one page per event with page_index 0 and 1, then the finish. The
// first page has an empty string between its two reasons, so a client meets a blank content line.
QList<QJsonObject> EmulatorGenerationService::documentOutlineEvents()
{
    const auto item = [](int level, const char *text) {
        return QJsonObject{{QStringLiteral("level"), level}, {QStringLiteral("text"), QString::fromUtf8(text)}};
    };
    const auto page = [](int index, const char *title, const QStringList &lines) {
        return QJsonObject{{QStringLiteral("page_index"), index},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("content"), QJsonArray::fromStringList(lines)}};
    };
    return {
        {{QStringLiteral("type"), QStringLiteral("generate_outlines_section")},
         {QStringLiteral("topic"), QStringLiteral("Emulated document")},
         {QStringLiteral("outlines"), QJsonArray{item(1, "Background"), item(1, "Results")}}},
        {{QStringLiteral("type"), QStringLiteral("generate_outlines_content")},
         {QStringLiteral("outlines"), QJsonArray{page(0, "Why it matters", {"First reason", "", "Second reason"})}}},
        {{QStringLiteral("type"), QStringLiteral("generate_outlines_content")},
         {QStringLiteral("outlines"), QJsonArray{page(1, "What we found", {"A finding"})}}},
        {{QStringLiteral("type"), QStringLiteral("generate_outlines_finish")}},
    };
}

QList<QJsonObject> EmulatorGenerationService::pasteOutlineEvents(const QString &text)
{
    // The topic is the first line only: "Owls\nThey see at night" gives "Owls". A text that starts
    // with a line break gives an empty topic.
    const QString topic = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    bool ascii = true;
    // One character from 128 up anywhere in the text, not just in the topic, turns the language to
    // "chinese"; an empty text counts as "english".
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    const auto entry = [](const char *position, const QString &content) {
        return QJsonObject{{QStringLiteral("position"), QString::fromLatin1(position)}, {QStringLiteral("content"), content}};
    };
    // Positions tie the two lists together: page "1-1-1" belongs to section "1-1", and "1-2-1" to
    // "1-2".
    return {
        {{QStringLiteral("type"), QStringLiteral("generate_outlines_result_sections")},
         {QStringLiteral("code"), 0},
         {QStringLiteral("topic"), topic},
         {QStringLiteral("outline_language"), ascii ? QStringLiteral("english") : QStringLiteral("chinese")},
         {QStringLiteral("outline_list"),
          QJsonArray{entry("1-1", QStringLiteral("About ") + topic), entry("1-2", QStringLiteral("Next steps"))}}},
        {{QStringLiteral("type"), QStringLiteral("generate_outlines_result_pages")},
         {QStringLiteral("code"), 0},
         {QStringLiteral("outline_list"), QJsonArray{entry("1-1-1", QStringLiteral("What ") + topic + QStringLiteral(" is")),
                                                     entry("1-2-1", QStringLiteral("What comes next"))}}},
        {{QStringLiteral("type"), QStringLiteral("generate_outlines_finish")}, {QStringLiteral("code"), 0}},
    };
}

// Gives slides + 3 events: the start with the total, the fonts, one result per slide, and the
// finish. The font, slide and thumbnail addresses all begin with baseUrl, so a client fetches them
// from the emulator.
QList<QJsonObject> EmulatorGenerationService::slideEvents(const QString &baseUrl, int slides)
{
    const auto font = [&baseUrl](int id, const char *name) {
        return QJsonObject{{QStringLiteral("file_size"), 1024 * id},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("md5"), QStringLiteral("emu-font-md5-%1").arg(id)},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("option_cdn_url_list"),
                            QJsonArray{QStringLiteral("%1/fonts/emu-%2.ttf").arg(baseUrl).arg(id)}},
                           {QStringLiteral("storage_url"), QStringLiteral("%1/fonts/emu-%2.ttf").arg(baseUrl).arg(id)}};
    };
    QList<QJsonObject> events{
        {{QStringLiteral("type"), QStringLiteral("generate_pptx_start")},
         {QStringLiteral("pptx_data"), QJsonObject{{QStringLiteral("total"), slides}}}},
        {{QStringLiteral("type"), QStringLiteral("generate_pptx_theme_font")},
         {QStringLiteral("font_list"), QJsonArray{font(1, "Emu Sans"), font(2, "Emu Serif")}}},
    };
    for (int i = 0; i < slides; ++i) {
        // Three slides are "title", "text" and "endPage". A single slide is "title", as the first
        // test wins over the last-slide test.
        const QString type = i == 0 ? QStringLiteral("title") : i + 1 == slides ? QStringLiteral("endPage")
                                                                                : QStringLiteral("text");
        events.append({{QStringLiteral("type"), QStringLiteral("generate_pptx_result")},
                       {QStringLiteral("pptx_data"),
                        QJsonObject{{QStringLiteral("file_url"),
                                     QStringLiteral("%1/v1/ppt_generator/slides/%2.pptx").arg(baseUrl).arg(i)},
                                    {QStringLiteral("slide_index"), i},
                                    {QStringLiteral("slide_type"), type},
                                    {QStringLiteral("task_id"), QStringLiteral("emu-slides")},
                                    {QStringLiteral("thumb_url"),
                                     QStringLiteral("%1/files/thumb-%2.png").arg(baseUrl).arg(i)}}}});
    }
    events.append({{QStringLiteral("type"), QStringLiteral("generate_pptx_finish")}});
    return events;
}

// Two polls without a result, then one that carries the outline tree, so a client has to ask three
// times before it has the outline.
QList<QJsonObject> EmulatorGenerationService::defaultTaskPolls()
{
    const QJsonObject result{
        {QStringLiteral("file_words"), 1200},
        {QStringLiteral("root_node"),
         QJsonObject{{QStringLiteral("text"), QStringLiteral("Emulated document")},
                     {QStringLiteral("children"),
                      QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Background")},
                                             {QStringLiteral("children"),
                                              QJsonArray{QJsonObject{{QStringLiteral("text"),
                                                                      QStringLiteral("Why it matters")}}}}}}}}}};
    return {
        {{QStringLiteral("status"), 1}, {QStringLiteral("index"), 2}, {QStringLiteral("advised_interval"), 0}},
        {{QStringLiteral("status"), 2}, {QStringLiteral("index"), 0}, {QStringLiteral("advised_interval"), 0}},
        {{QStringLiteral("status"), 3}, {QStringLiteral("result"), result}},
    };
}

// Reads the piece settings without locking; handle calls it with m_mutex held, and any other
// caller has to do the same.
EmulatorReply EmulatorGenerationService::streamReply(const QList<QJsonObject> &events, Fault fault, int code) const
{
    // The error is bare JSON, neither enciphered nor in a "data: " line, and takes the place of
    // the whole stream.
    if (fault == ErrorObjectFirst)
        return EmulatorReply::pieces({compact({{QStringLiteral("code"), code}, {QStringLiteral("msg"), QStringLiteral("refused")}})});
    QByteArray bytes;
    if (fault == Undecryptable) {
        // As many events as the real stream would have, in proper form and with code 0, but with
        // one fixed text where the enciphered payload belongs.
        for (int i = 0; i < events.size(); ++i)
            bytes += "data: {\"code\":0,\"data\":\"bm90IGEgY2lwaGVy\"}\n\n";
    } else {
        bytes = streamBytes(events);
    }
    QList<QByteArray> pieces;
    if (m_pieceBytes > 0) {
        pieces = EmulatorReply::cut(bytes, m_pieceBytes);
    } else {
        for (const QJsonObject &event : events)
            pieces.append(fault == Undecryptable ? QByteArray("data: {\"code\":0,\"data\":\"bm90IGEgY2lwaGVy\"}\n\n")
                                                 : eventLine(event));
    }
    EmulatorReply reply = EmulatorReply::pieces(pieces, m_pieceDelayMs);
    // With events of 100 and 80 bytes the cut is at 100 + 40 = 140: the first piece is bytes 0 to
    // 139, the second the single byte 140. These two replace the pieces made above, so
    // m_pieceBytes has no effect here. The script needs at least two events.
    if (fault == CutInEvent) {
        // Inside the second event: the pieces up to its middle, then the cut.
        const int cutAt = eventLine(events.value(0)).size() + eventLine(events.value(1)).size() / 2;
        pieces = {bytes.left(cutAt), bytes.mid(cutAt, 1)};
        reply = EmulatorReply::pieces(pieces, m_pieceDelayMs);
        reply.droppedInEvent(1);
    }
    // All events are still sent, the finish event too; this fault changes only how the reply ends.
    if (fault == Endless)
        reply.heldOpen(600000);
    return reply;
}

EmulatorReply EmulatorGenerationService::handle(const EmulatorRequest &request)
{
    // Stands before the fault lookup, so a request with a bad signature does not use up a scripted
    // fault.
    if (!isSignatureValid(request, emulatorAccessId(), emulatorSigningSecret()))
        return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 40001}, {QStringLiteral("msg"), QStringLiteral("signature")}},
                                   401);
    const QJsonObject body = QJsonDocument::fromJson(emulatorDecipher(request.body)).object();
    // Held until the reply is built, since the fault count, the poll counter, the task number and
    // the piece settings are all read or changed below.
    std::unique_lock<std::mutex> lock(m_mutex);
    Script script;
    auto it = m_faults.find(request.path);
    if (it != m_faults.end() && it->times != 0) {
        // The script is copied and counted down before the body is read, so a request with an
        // unreadable body uses it up too.
        script = *it;
        if (it->times > 0)
            --it->times;
    }
    switch (script.fault) {
    case HttpError:
        // The scripted code is both the HTTP status and the "code" of the body; the JsonError
        // below puts it in the body alone.
        return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), script.code}}, script.code);
    case JsonError:
        return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), script.code}, {QStringLiteral("msg"), QStringLiteral("busy")}});
    case EmptyBody:
        return EmulatorReply::code(script.code);
    case Status500Code0:
        return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}}, 500);
    // The stream faults pass through here and take effect in streamReply at the end. On the task
    // paths they change nothing, though they are still counted down.
    default:
        break;
    }
    // True for a body that does not decipher, is not a JSON object, or is an object without
    // members.
    if (body.isEmpty())
        return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 40003}, {QStringLiteral("msg"), QStringLiteral("body not readable")}});
    const QString path = request.path;
    if ((path == generationpaths::taskCreate() || path == generationpaths::documentStream()) && m_documents) {
        const QString fileId = body.value(QStringLiteral("file_id")).toString();
        const QByteArray content = m_documents(fileId);
        // isNull and not isEmpty: an unknown file passes unchecked, while a stored file of no
        // bytes goes to isDocument and is refused.
        if (!content.isNull() && !isDocument(content.left(64 * 1024))) {
            const QJsonObject refusal{{QStringLiteral("code"), notADocumentCode},
                                      {QStringLiteral("msg"), QStringLiteral("the file is not a document")}};
            if (path == generationpaths::taskCreate())
                return EmulatorReply::json(refusal);
            // The stream refusal travels inside an event: the outer "code" is 0 and the refusal
            // code shows only once "data" is deciphered. Task creation answers the same object in
            // the clear.
            return EmulatorReply::pieces({eventLine(refusal)});
        }
    }
    if (path == generationpaths::taskCreate()) {
        const QString task = QStringLiteral("emu-task-%1").arg(++m_tasks);
        // All tasks share one counter, so a new task starts the polls again for an older one as
        // well.
        m_polled = 0;
        return EmulatorReply::json(enciphered({{QStringLiteral("task_id"), task},
                                               {QStringLiteral("object_count_data"),
                                                QJsonObject{{QStringLiteral("words"), 1200}, {QStringLiteral("pictures"), 2}}}}));
    }
    if (path == generationpaths::taskQuery()) {
        // The last poll repeats once the list is used up: with the three default polls, the third
        // query and each one after it get the result. The task id of the request is not looked at.
        const QJsonObject poll = m_polls.value(qMin(m_polled, m_polls.size() - 1));
        ++m_polled;
        return EmulatorReply::json(enciphered(poll));
    }
    if (path == generationpaths::taskCancel()) {
        // Any id is recorded, known or not, and again if it is sent twice. Cancelling does not
        // change what later queries answer.
        m_cancelled.append(body.value(QStringLiteral("task_id")).toString());
        return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}});
    }
    QList<QJsonObject> events = m_events.value(path);
    if (events.isEmpty()) {
        if (path == generationpaths::documentStream())
            events = documentOutlineEvents();
        else if (path == generationpaths::pasteStream())
            events = pasteOutlineEvents(body.value(QStringLiteral("text")).toString());
        else
            events = slideEvents(m_baseUrl, qMax(1, body.value(QStringLiteral("root_node")).toObject()
                                                        .value(QStringLiteral("children")).toArray().size()));
    }
    return streamReply(events, script.fault, script.code);
}

// Each route's handler holds a shared pointer to the service, so it lives as long as the routes
// even if the caller drops the returned one.
std::shared_ptr<EmulatorGenerationService> addGenerationServiceRoutes(ServiceEmulator &emu)
{
    auto service = std::make_shared<EmulatorGenerationService>(emu.baseUrl().toString());
    for (const QString &path : {generationpaths::documentStream(), generationpaths::taskCreate(),
                                generationpaths::taskQuery(), generationpaths::taskCancel(),
                                generationpaths::pasteStream(), generationpaths::slideStream()})
        emu.on(QStringLiteral("POST"), path, [service](const EmulatorRequest &r) { return service->handle(r); });
    return service;
}

void addGenerationServiceDefaultRoutes(ServiceEmulator &emu, std::shared_ptr<EmulatorObjectStorage> uploads)
{
    auto service = addGenerationServiceRoutes(emu);
    // Without a storage no lookup is set, and handle then takes any file id for a document.
    if (!uploads)
        return;
    // The lookup lives as long as the service, which the routes keep alive. A weak pointer keeps
    // that from prolonging the life of the storage; once it is gone, each id counts as unknown.
    std::weak_ptr<EmulatorObjectStorage> storage = uploads;
    service->setDocuments([storage](const QString &fileId) {
        const std::shared_ptr<EmulatorObjectStorage> files = storage.lock();
        const QString name = files ? files->storedFiles().value(fileId) : QString();
        // The null array for an id without a stored name is what tells handle to let the file
        // pass.
        return name.isEmpty() ? QByteArray() : files->files()->content(name);
    });
}

} // namespace kyextest
