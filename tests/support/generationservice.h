#pragma once
// The presentation generation service of the emulator: the document outline
// stream, the outline task (create, query, cancel), the pasted-text outline
// stream and the slide stream. Requests must carry the client's signature
// (else 401 with "code" 40001) and a body enciphered with the emulator's body
// cipher; every event goes out as a line "data: {"code": 0, "data": <the
// enciphered event>}" followed by a blank line. Tests script faults per path,
// the events of a stream, the size of its pieces and the polls of the task.
// With the uploaded files at hand (setDocuments), a document whose bytes are
// no document is refused as the service refuses it.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace kyextest {
class ServiceEmulator;
struct EmulatorRequest;
struct EmulatorReply;

namespace generationpaths {
inline QString documentStream() { return QStringLiteral("/v1/transform/file/sse/generate_outlines_from_file"); }
inline QString taskCreate() { return QStringLiteral("/v2/transform/file/generate_outlines_from_file/create"); }
inline QString taskQuery() { return QStringLiteral("/v2/transform/file/generate_outlines_from_file/query"); }
inline QString taskCancel() { return QStringLiteral("/v2/transform/file/generate_outlines_from_file/cancel"); }
inline QString pasteStream() { return QStringLiteral("/v2/transform/text/sse/generate_outlines_from_text"); }
inline QString slideStream() { return QStringLiteral("/v1/transform/file/generate_ppts_from_outlines"); }
} // namespace generationpaths

class EmulatorGenerationService
{
public:
    enum Fault {
        NoFault,
        HttpError,        // status code, body {"code": code}
        JsonError,        // status 200, body {"code": code}
        EmptyBody,        // status code, no body
        Status500Code0,   // status 500, body {"code": 0}
        CutInEvent,       // the stream's connection drops inside its second event
        ErrorObjectFirst, // the stream is one plain object {"code": code, "msg": ...}
        Undecryptable,    // the events' "data" does not decipher
        Endless,          // the events, then the stream stays open
    };
    struct Script
    {
        Fault fault = NoFault;
        int code = 0;
        int times = -1; // the number of requests it answers (-1: all)
    };

    explicit EmulatorGenerationService(const QString &baseUrl);

    // The code with which the service refuses a file that cannot be read as
    // a document (its bytes are no word-processor, PDF, RTF, mind-map or
    // text file): the create request of the outline task answers {"code":
    // it}, the outline stream one event with it.
    static constexpr int notADocumentCode = 52110;
    // Whether the first bytes of a file are those of a document: a zip
    // archive (docx, odt, xmind), an OLE compound file (doc), a PDF, an RTF
    // file, or text (UTF-8 or UTF-16 with its mark, no control bytes but
    // tabs and line ends).
    static bool isDocument(const QByteArray &head);
    // Where the outline requests find the bytes of their "file_id" (none
    // known: every file is taken as a document).
    void setDocuments(std::function<QByteArray(const QString &fileId)> content);

    void setFault(const QString &path, const Script &script);
    // Streams go out in pieces of this many bytes (0, the default: one event
    // a piece), pieceDelayMs apart.
    void setPieces(int bytes, int pieceDelayMs = 0);
    // The events of a stream path, in place of its default ones.
    void setEvents(const QString &path, const QList<QJsonObject> &events);
    // The "data" of the task's polls, one per poll (the last one repeats).
    void setTaskPolls(const QList<QJsonObject> &polls);
    QStringList cancelledTasks() const;
    int pollCount() const;

    // One event line as the service sends it, and a whole stream.
    static QByteArray eventLine(const QJsonObject &event);
    static QByteArray streamBytes(const QList<QJsonObject> &events);
    // The default events: a document outline (a topic, two sections, two
    // pages, the end), a pasted-text outline from the text's first line
    // (language "english" for ASCII text), and the slides of pages slides.
    static QList<QJsonObject> documentOutlineEvents();
    static QList<QJsonObject> pasteOutlineEvents(const QString &text);
    static QList<QJsonObject> slideEvents(const QString &baseUrl, int slides);
    // The default polls: queued at 2, running, then done with a result tree.
    static QList<QJsonObject> defaultTaskPolls();

    EmulatorReply handle(const EmulatorRequest &request);

private:
    EmulatorReply streamReply(const QList<QJsonObject> &events, Fault fault, int code) const;

    mutable std::mutex m_mutex;
    QString m_baseUrl;
    QMap<QString, Script> m_faults;
    QMap<QString, QList<QJsonObject>> m_events;
    QList<QJsonObject> m_polls;
    int m_pieceBytes = 0;
    int m_pieceDelayMs = 0;
    int m_polled = 0;
    int m_tasks = 0;
    QStringList m_cancelled;
    std::function<QByteArray(const QString &fileId)> m_documents;
};

std::shared_ptr<EmulatorGenerationService> addGenerationServiceRoutes(ServiceEmulator &emu);
} // namespace kyextest
