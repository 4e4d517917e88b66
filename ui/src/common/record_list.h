#pragma once

// A long list of records shown as an item view: the records live in a RecordListModel keyed by
// id, a RecordListView shows them and a RecordDelegate paints each row as a card, so that a list
// of thousands of records costs what the few rows on screen cost. A reload changes only the rows
// whose record changed, and the scroll position and the selection stay.

#include "ui/src/common/record_delegate.h"
#include "ui/src/common/record_list_model.h"
#include "ui/src/common/record_list_view.h"
