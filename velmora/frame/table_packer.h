// Keeps copies of the records that a command, event, data type or window unit
// took over, and packs them into host arrays. The host arrays point at the texts
// of these copies, so a packer lives as long as the library builder.
#pragma once

#include <deque>

#include "frame/records.h"

class TablePacker {
 public:
  void KeepArgument(const ArgumentRecord& record) { arguments_.push_back(record); }
  void KeepElement(const ElementRecord& record) { elements_.push_back(record); }
  void KeepProperty(const PropertyRecord& record) { properties_.push_back(record); }
  void KeepEvent(const EventDeclRecord& record) { events_.push_back(record); }
  void KeepEventArgument(const EventArgRecord& record) { eventArguments_.push_back(record); }

  int32_t ArgumentCount() const { return static_cast<int32_t>(arguments_.size()); }
  int32_t ElementCount() const { return static_cast<int32_t>(elements_.size()); }
  int32_t PropertyCount() const { return static_cast<int32_t>(properties_.size()); }
  int32_t EventCount() const { return static_cast<int32_t>(events_.size()); }
  int32_t EventArgumentCount() const { return static_cast<int32_t>(eventArguments_.size()); }

  // Each replaces `field` with one host record per kept copy, in order.
  void PackArguments(PackedTable& field) const;
  void PackElements(PackedTable& field) const;
  void PackProperties(PackedTable& field) const;
  void PackEvents(PackedTable& field) const;
  void PackEventArguments(PackedTable& field) const;

 private:
  // Deques: the copies never move once kept.
  std::deque<ArgumentRecord> arguments_;
  std::deque<ElementRecord> elements_;
  std::deque<PropertyRecord> properties_;
  std::deque<EventDeclRecord> events_;
  std::deque<EventArgRecord> eventArguments_;
};

// The conversion of one plain record into its host layout: texts as addresses,
// int16 fields from the low 16 bits, packed tables as their data address.
ArgumentInfo HostLayoutOf(const ArgumentRecord& record);
CommandInfo HostLayoutOf(const CommandRecord& record);
PropertyInfo HostLayoutOf(const PropertyRecord& record);
EventArgInfo HostLayoutOf(const EventArgRecord& record);
EventInfo HostLayoutOf(const EventDeclRecord& record);
ElementInfo HostLayoutOf(const ElementRecord& record);
DataTypeInfo HostLayoutOf(const DataTypeRecord& record);
ConstantInfo HostLayoutOf(const ConstantRecord& record);
LibraryInfo HostLayoutOf(const LibraryInfoRecord& record);

// Replaces `field` with the host layouts of `records`, back to back.
template <typename Records>
void PackHostRecords(const Records& records, PackedTable& field) {
  field.clear();
  for (const auto& record : records) {
    const auto host = HostLayoutOf(record);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&host);
    field.insert(field.end(), bytes, bytes + sizeof host);
  }
}
