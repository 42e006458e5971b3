#pragma once
// The progress detail that decisions of slide-by-slide features report.
#include <QString>

// {"generate_slide": "done", "total_page": "total"} (both JSON strings) as indented JSON text when
// done is not above total; empty otherwise.
QString makeSlideProgressDetail(int done, int total);
