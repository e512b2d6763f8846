#pragma once
// The anchor of the record measures: a control's record written and read
// with QDataStream, every value in a form of its own kind and width, the way
// a Qt program would store the same tree. Its reader reads back all that its
// writer wrote, so that the two sides of a measure do the same work.

#include "record/Value.h"

#include <QByteArray>
#include <QDataStream>

#include <string>

void WriteAnchorRecord(QDataStream& out, const TComponentRecord& record);
QByteArray AnchorRecordBytes(const TComponentRecord& record);

// Reads one record as WriteAnchorRecord wrote it; false when the bytes end
// early or do not fit (the stream's status then says which).
bool ReadAnchorRecord(QDataStream& in, TComponentRecord& record);

// Everything a record holds, kind by kind, as one text: two records that
// read alike hold the same. Value codes are left out: they say how a file
// wrote a value, not what it is.
std::string DescribeRecord(const TComponentRecord& record);
