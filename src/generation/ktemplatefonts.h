#pragma once
// The font records of a theme template, as the beautify service takes them:
// read from the template service's font list reply or from the page's ready
// list. Every record keeps the members of its source entry; "file_url" comes
// from "storage_url" and "font_type" is 1. Records whose "file_url" is not an
// http(s) address are left out: nothing else is handed to the host.
#include <QByteArray>
#include <QVariantList>

struct TemplateFontReply
{
    bool parsed = false;   // the body is a JSON object
    bool hasCode = false;  // it has both "msg" and "code"
    int code = 0;
    QVariantList fonts;
};

// The template service's success code.
constexpr int kTemplateServiceSuccess = 1000000;

TemplateFontReply parseTemplateFontReply(const QByteArray &body);
// The page's "fontLists" entries ("resource_name" as "name", "rid" as "id").
QVariantList pageFontRecords(const QVariantList &fontLists);
