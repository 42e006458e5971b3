#pragma once
// The streaming writer interface through which the document and slide
// outlines produce their serialized form: begin and end containers and typed
// values, each value under the pending key (null keys inside arrays).
#include <QString>

#include <cstdint>

class IKBlipAtom; // the host's image atom, used by identity only

namespace yexaioutline {

class IKYEXRawSerializer
{
public:
    virtual ~IKYEXRawSerializer() = default;
    virtual bool beginArray() = 0;
    virtual void endArray() = 0;
    virtual bool beginObject() = 0;
    virtual void endObject() = 0;
    // text is UTF-16; with length -1 it is null-terminated.
    virtual bool writeString(const char *key, const char16_t *text, int length) = 0;
    virtual bool writeInt32(const char *key, int32_t value) = 0;
    virtual bool writeInt16(const char *key, int16_t value) = 0;
    virtual bool writeInt8(const char *key, int8_t value) = 0;
    virtual bool writeUInt32(const char *key, uint32_t value) = 0;
    virtual bool writeUInt16(const char *key, uint16_t value) = 0;
    virtual bool writeUInt8(const char *key, uint8_t value) = 0;
    virtual bool writeFloat(const char *key, float value) = 0;
    virtual bool writeDouble(const char *key, double value) = 0;
    virtual bool writeBool(const char *key, bool value) = 0;
    virtual bool setKey(const char *key) = 0;
    // Names a picture met during the write ("pic1", "pic2", ...); the same
    // atom keeps its name; a null atom gives the empty name.
    virtual QString addPicture(QString &name, const char16_t *hash, IKBlipAtom *atom) = 0;
    virtual bool writePictures(const char *key) = 0;
};

} // namespace yexaioutline
