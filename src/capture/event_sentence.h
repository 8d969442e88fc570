#pragma once
// The event-sentence reader: everything callers reach as QuickSentence, in one include.
//
// A sentence is read in three steps: the scan gives every candidate span, the span choice keeps
// the spans the drawn block's kind uses and makes the title, and the facts reading turns them
// into QuickSentence::Facts against the block's (or the edited event's) day and times.
#include "capture/quick_day.h"
#include "capture/quick_sentence.h"
#include "capture/quick_sentence_choice.h"
#include "capture/quick_sentence_completion.h"
#include "capture/quick_sentence_days.h"
#include "capture/quick_sentence_guests.h"
#include "capture/quick_sentence_occurrences.h"
#include "capture/quick_sentence_rules.h"
#include "capture/quick_sentence_scan.h"
#include "capture/quick_sentence_texts.h"
