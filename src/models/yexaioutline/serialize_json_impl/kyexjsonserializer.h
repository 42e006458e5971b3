#pragma once
// Turns the call stream of IKYEXRawSerializer into one QJsonObject and
// renders it as UTF-8 JSON text. Placements that JSON cannot hold (a
// non-object at the top level, a key inside an array, an object member
// without a key) are refused with an assertion line on standard error.
#include "models/yexaioutline/ikyexrawserializer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace yexaioutline {

class KYEXJsonSerializer : public IKYEXRawSerializer
{
public:
    KYEXJsonSerializer() = default;
    ~KYEXJsonSerializer() override = default;

    bool beginArray() override;
    void endArray() override;
    bool beginObject() override;
    void endObject() override;
    bool writeString(const char *key, const char16_t *text, int length) override;
    bool writeInt32(const char *key, int32_t value) override;
    bool writeInt16(const char *key, int16_t value) override;
    bool writeInt8(const char *key, int8_t value) override;
    bool writeUInt32(const char *key, uint32_t value) override;
    bool writeUInt16(const char *key, uint16_t value) override;
    bool writeUInt8(const char *key, uint8_t value) override;
    bool writeFloat(const char *key, float value) override;
    bool writeDouble(const char *key, double value) override;
    bool writeBool(const char *key, bool value) override;
    bool setKey(const char *key) override;
    QString addPicture(QString &name, const char16_t *hash, IKBlipAtom *atom) override;
    bool writePictures(const char *key) override;

    // The finished top-level object as JSON text (compact unless indented).
    QByteArray toJson(bool indented = false) const;
    QJsonObject rootObject() const { return m_root; }

    enum ValueKind { KindBool = 1, KindNumber = 2, KindString = 3, KindArray = 4, KindObject = 5 };

private:
    struct OpenContainer
    {
        QString key;
        QJsonValue container;
    };
    struct PictureEntry
    {
        IKBlipAtom *atom = nullptr;
        QString hash;
        QString id;
    };

    bool canPlace(int kind) const;
    bool writeValue(const char *key, int kind, const QJsonValue &value);
    void addToInnermost(const QJsonValue &value);
    bool beginContainer(int kind);
    void closeContainer();

    QJsonObject m_root;
    QString m_pendingKey;
    QList<OpenContainer> m_stack;
    QList<PictureEntry> m_pictures;
};

} // namespace yexaioutline
