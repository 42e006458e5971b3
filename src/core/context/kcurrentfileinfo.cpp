/*
 * Converts the record of an open document to and from JSON and compares two records. One table
 * pairs each JSON key with its text member, and reading, writing and comparing all loop over it,
 * while the three flags are handled by hand in each method.
 */
#include "core/context/kcurrentfileinfo.h"

namespace {
struct TextField
{
    const char *key;
    QString KCurrentFileInfo::*member;
};

// A new text member needs a row here; without one it would be neither read, written nor compared.
const TextField kTextFields[] = {
    {"cloud_file_id", &KCurrentFileInfo::cloudFileId},
    {"local_doc_id", &KCurrentFileInfo::localDocId},
    {"subwindow_id", &KCurrentFileInfo::subwindowId},
    {"file_path", &KCurrentFileInfo::filePath},
    {"file_icv", &KCurrentFileInfo::fileIcv},
    {"view_id", &KCurrentFileInfo::viewId},
    {"component", &KCurrentFileInfo::component},
    {"process_name", &KCurrentFileInfo::processName},
    {"process_id", &KCurrentFileInfo::processId},
    {"mxq_version", &KCurrentFileInfo::mxqVersion},
};
} // namespace

void KCurrentFileInfo::fromJson(const QJsonObject &json)
{
    isAllowModify = json.value(QStringLiteral("is_allow_modify")).toBool(true);
    isDocEncrypted = json.value(QStringLiteral("is_doc_encrypted")).toBool(false);
    isOleDoc = json.value(QStringLiteral("is_ole_doc")).toBool(false);
    // Overwrites each member, so a reused record keeps nothing from before. A number is not
    // converted: a process_id of 123 without quotes gives an empty text.
    for (const TextField &f : kTextFields)
        this->*f.member = json.value(QLatin1String(f.key)).toString();
}

KCurrentFileInfo KCurrentFileInfo::readJson(const QJsonObject &json)
{
    KCurrentFileInfo info;
    info.fromJson(json);
    return info;
}

QJsonObject KCurrentFileInfo::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("is_allow_modify"), isAllowModify);
    json.insert(QStringLiteral("is_doc_encrypted"), isDocEncrypted);
    json.insert(QStringLiteral("is_ole_doc"), isOleDoc);
    for (const TextField &f : kTextFields)
        json.insert(QLatin1String(f.key), this->*f.member);
    return json;
}

bool KCurrentFileInfo::operator==(const KCurrentFileInfo &o) const
{
    if (isAllowModify != o.isAllowModify || isDocEncrypted != o.isDocEncrypted || isOleDoc != o.isOleDoc)
        return false;
    for (const TextField &f : kTextFields) {
        // QString treats null and empty text as equal, so a record survives the way through JSON
        // unchanged.
        if (this->*f.member != o.*f.member)
            return false;
    }
    return true;
}
