#include "app/neighbours/natural_task_parse.h"

#include "capture/natural_language_task.h"

namespace velmora::NaturalLanguageTask {

NaturalTaskResult parse(const QString& sentence, const ParseOptions&) {
    const ExtractedURLs extracted = extractURLs(sentence);
    NaturalTaskResult result;
    result.title = extracted.text.simplified();
    result.urls = extracted.urls;
    return result;
}

}  // namespace velmora::NaturalLanguageTask
