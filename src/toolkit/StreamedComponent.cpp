// Reading a component from a stream in the running program, where a record
// named like one of the application's windows renames its control.

#include "record/MemoryStream.h"
#include "record/RecordReader.h"
#include "toolkit/Application.h"

void TMemoryStream::ReadComponent(TComponent& component) { ApplyRecord(ReadRecord(*this, component, FormNamed)); }
