#pragma once
// What produced one answer of the result dialog: the request's label,
// question, the text it worked on, its function code and the answer it was
// based on (0: the document's selection; -1 in a default record).
#include <QString>

struct ReplyRecord
{
    QString title;
    QString question;
    QString sourceText;
    QString functionCode;
    int sourceIndex = -1;
};

// The page names of the usage events ("page_name").
enum PageName {
    InputPage = 0,        // "input_page"
    GeneratePageNone = 1, // "generate_page_none"
    GeneratePageShow = 2, // "generate_page_show"
    UsePage = 3,          // "use_page"
};
