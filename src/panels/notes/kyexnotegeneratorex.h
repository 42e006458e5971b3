#pragma once
// Note generators of the speaker-notes box: each makes the note of one slide
// through a short chain of model requests that its owner, the box's
// controller, sends through the box's chat session. The start-page generator
// (the first chosen slide with text) first asks for the user's requirement
// and for the presentation's topic; every generator then settles its slide's
// page type (slide 1 is always a start page; others by their kind, else by
// asking) and asks for the note with the request code of that page type.
// Failed replies go to the controller; the owner creates, starts, stops and
// deletes the generators.
#include "knavimosdk/knavimoipc.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class KGenerateNoteController;

class KYexNoteGeneratorEx : public QObject
{
    Q_OBJECT
public:
    KYexNoteGeneratorEx(int slideIndex, const QString &slideText, KGenerateNoteController *owner,
                        QObject *parent = nullptr);
    ~KYexNoteGeneratorEx() override;

    int slideIndex() const { return m_slideIndex; }
    QString slideText() const { return m_slideText; }
    bool isStopped() const { return m_stopped; }
    void setStopped(bool stopped) { m_stopped = stopped; }
    QString question() const { return m_question; }
    QString request() const { return m_request; }
    QString topic() const { return m_topic; }
    void setQuestion(const QString &question) { m_question = question; }
    void setRequest(const QString &request) { m_request = request; }
    void setTopic(const QString &topic) { m_topic = topic; }

    // "slide<index> <text>": how the requirement, topic and type steps name the slide.
    QString slideLabel() const;

    // Sends the map (it names its "function_code") with this step's function
    // parameters through the owner; the reply comes to the named slot of
    // this generator. Gives the request id (empty when nothing was sent).
    QString execRequest(const QVariantMap &requestMap, const char *replySlot);
    // Settles the page type from the slide itself; true when the note
    // request has been sent.
    bool skipRequireSlideTypefromLLM();

Q_SIGNALS:
    void requireNoteGeneratorFinished(QString note, int slideIndex);

protected Q_SLOTS:
    void onHandle_ppt_note_type_Response(QString requestId, knavimo::KNavimoIpcResult reply);
    void onHandle_ppt_note_generate_Response(QString requestId, knavimo::KNavimoIpcResult reply);

protected:
    enum ReplyState { ReplyOpen, ReplyDone, ReplyFailed };
    // The owner when this generator is to act on a reply (reported to the
    // owner's usage events); null when stopped or ownerless.
    KGenerateNoteController *acceptReply(const knavimo::KNavimoIpcResult &reply);
    // Reads a reply: done with the message content of a finished reply,
    // failed for an error status or "msg_failed", else still open.
    static ReplyState readReply(const knavimo::KNavimoIpcResult &reply, QString &content);
    // Reads a step's reply: true when it is done; a failure goes to the owner.
    static bool readStep(KGenerateNoteController *owner, const knavimo::KNavimoIpcResult &reply, QString &content);

    bool m_stopped = false;
    int m_slideIndex = 0;
    QString m_slideText;
    QString m_question;
    QString m_request;
    QString m_topic;
    QPointer<KGenerateNoteController> m_owner;
};

class KYexNoteStartPageGeneratorEx : public KYexNoteGeneratorEx
{
    Q_OBJECT
public:
    using KYexNoteGeneratorEx::KYexNoteGeneratorEx;

Q_SIGNALS:
    void requireNoteRequestFinished(knavimo::KNavimoIpcResult reply);

public Q_SLOTS:
    void onHandle_ppt_note_request_Response(QString requestId, knavimo::KNavimoIpcResult reply);
    void onHandle_ppt_note_theme_Response(QString requestId, knavimo::KNavimoIpcResult reply);
};
