/*
 * Turns the catalogue's records into host layouts, field by field in the order of each layout. The
 * Pack methods send a packer's kept copies through PackHostRecords, which picks the HostLayoutOf
 * overload for each record type and appends the resulting bytes. A layout holds addresses into its
 * source record, not copies of texts or tables, so that record must stay in place and unchanged
 * while the layout is in use. Inner tables must therefore be packed before the record that points
 * at them.
 */
#include "frame/table_packer.h"

namespace {
// Negative values survive: category -1 masks to 65535 and becomes -1 again as int16. Larger values
// wrap, so 65537 becomes 1.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value & 0xFFFF); }

// Only the address is retyped: the block must have been packed from T records, and refilling the
// vector may move it.
template <typename T>
const T* HostArray(const PackedTable& table) {
  return static_cast<const T*>(TableAddress(table));
}
}  // namespace

ArgumentInfo HostLayoutOf(const ArgumentRecord& r) {
  // Brace initialisation rejects narrowing, so the unsigned type code needs an explicit cast; its
  // bits stay the same.
  return {r.name.get(), r.explanation.get(), Low16(r.bitmapIndex), Low16(r.bitmapCount),
          static_cast<int32_t>(r.type), r.defaultValue, r.state};
}

CommandInfo HostLayoutOf(const CommandRecord& r) {
  // The argument count and table are passed on as they stand, so they must already agree.
  return {r.name.get(),           r.englishName.get(),    r.explanation.get(),
          Low16(r.category),      Low16(r.state),         static_cast<int32_t>(r.returnType),
          Low16(r.reserved),      Low16(r.userLevel),     Low16(r.bitmapIndex),
          Low16(r.bitmapCount),   r.argumentCount,        HostArray<ArgumentInfo>(r.arguments)};
}

PropertyInfo HostLayoutOf(const PropertyRecord& r) {
  return {r.name.get(), r.englishName.get(), r.explanation.get(), Low16(r.type), Low16(r.state),
          HostArray<char>(r.pickList)};
}

EventArgInfo HostLayoutOf(const EventArgRecord& r) {
  return {r.name.get(), r.explanation.get(), r.state, static_cast<int32_t>(r.type)};
}

EventInfo HostLayoutOf(const EventDeclRecord& r) {
  return {r.name.get(), r.explanation.get(), r.state, r.argumentCount, HostArray<EventArgInfo>(r.arguments),
          static_cast<int32_t>(r.returnType)};
}

ElementInfo HostLayoutOf(const ElementRecord& r) {
  return {static_cast<int32_t>(r.type), HostArray<uint8_t>(r.arraySpec), r.name.get(), r.englishName.get(),
          r.explanation.get(), r.state, r.defaultValue};
}

DataTypeInfo HostLayoutOf(const DataTypeRecord& r) {
  // The method list is the record's own vector, not a packed table, so emptiness is tested here to
  // give the host address 0.
  return {r.name.get(),
          r.englishName.get(),
          r.explanation.get(),
          r.methodCount,
          r.methods.empty() ? nullptr : r.methods.data(),
          r.state,
          r.bitmapId,
          r.eventCount,
          HostArray<EventInfo>(r.events),
          r.propertyCount,
          HostArray<PropertyInfo>(r.properties),
          r.interfaceFunction,
          r.elementCount,
          HostArray<ElementInfo>(r.elements)};
}

ConstantInfo HostLayoutOf(const ConstantRecord& r) {
  return {r.name.get(), r.englishName.get(), r.explanation.get(), Low16(r.reserved), Low16(r.kind),
          r.textValue.get(), r.zero, r.value};
}

LibraryInfo HostLayoutOf(const LibraryInfoRecord& r) {
  // Values are matched by position, so a swap of two neighbours of the same type would compile and
  // go unnoticed.
  return {r.formatVersion,
          r.guid.get(),
          r.majorVersion,
          r.minorVersion,
          r.buildNumber,
          r.hostMajorVersion,
          r.hostMinorVersion,
          r.coreLibraryMajorVersion,
          r.coreLibraryMinorVersion,
          r.name.get(),
          r.language,
          r.explanation.get(),
          r.state,
          r.author.get(),
          r.postalCode.get(),
          r.postalAddress.get(),
          r.telephone.get(),
          r.fax.get(),
          r.email.get(),
          r.homePage.get(),
          r.otherInformation.get(),
          r.dataTypeCount,
          HostArray<DataTypeInfo>(r.dataTypes),
          r.categoryCount,
          HostArray<char>(r.categories),
          r.commandCount,
          HostArray<CommandInfo>(r.commands),
          r.commandEntries,
          r.addInEntry,
          HostArray<char>(r.addInTexts),
          r.notifyFunction,
          r.reserved1,
          r.reserved2,
          r.constantCount,
          HostArray<ConstantInfo>(r.constants),
          r.dependentFiles};
}

// The field is cleared first, so packing again does not double the table; with nothing kept it
// ends up empty.
void TablePacker::PackArguments(PackedTable& field) const { PackHostRecords(arguments_, field); }
void TablePacker::PackElements(PackedTable& field) const { PackHostRecords(elements_, field); }
void TablePacker::PackProperties(PackedTable& field) const { PackHostRecords(properties_, field); }
// Each host event points at the argument table inside the kept copy, so that table must be filled
// before KeepEvent takes the record.
void TablePacker::PackEvents(PackedTable& field) const { PackHostRecords(events_, field); }
void TablePacker::PackEventArguments(PackedTable& field) const { PackHostRecords(eventArguments_, field); }
