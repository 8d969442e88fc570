#pragma once
// The task-sentence parser: everything callers reach as NaturalLanguageTask, in one include.
#include "capture/sentence_text.h"
#include "capture/task_sentence.h"
#include "capture/task_sentence_dates.h"
#include "capture/task_sentence_people.h"
#include "capture/task_sentence_priority.h"
#include "capture/task_sentence_reader.h"
