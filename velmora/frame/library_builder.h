// Collects the library's description while the catalogue registers it at
// start-up and turns it into the host's LibraryInfo and its tables. It also
// holds the library-wide values that later calls need: the module handle, the
// host's notification function with the HostLink, the short name, the
// notification function's name and the link-naming mode.
//
// Registration order is binding: pending arguments go to the next command,
// fields to the next data type, event arguments to the next event, properties
// and events to the next window unit.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browserbox/convention/argument_value.h"
#include "frame/host_link.h"
#include "frame/records.h"
#include "frame/table_packer.h"

// A command entry: result record, argument count, argument array; the caller
// removes the arguments.
using CommandEntryAddress = void(__cdecl*)(ArgumentValue* result, int32_t count, ArgumentValue* args);

class LibraryBuilder {
 public:
  LibraryBuilder() = default;
  LibraryBuilder(const LibraryBuilder&) = delete;
  LibraryBuilder& operator=(const LibraryBuilder&) = delete;

  // ---- Registration ----
  // Returns the category count: the new category's 1-based number.
  int32_t AddCategory(const char* name, int32_t number = 0);
  // Takes the pending arguments (unless bit 0 of `options` is set) and stores
  // the command. Every occurrence of each removal text ("&" when none are
  // given) is removed from the link name; naming mode 2 appends "@12".
  // Returns the command count: the new command's index + 1.
  int32_t AddCommand(const CommandRecord& record, CommandEntryAddress entry, const char* linkName = nullptr,
                     uint32_t options = 0, const std::vector<std::string>* removalTexts = nullptr);
  void AddArgument(const ArgumentRecord& record);
  int32_t AddConstant(const ConstantRecord& record);  // returns the constant count
  void AddElement(const ElementRecord& record);
  // Takes the pending elements unless bit 0 of `keep` is set. Returns the
  // data-type count: the new type's number.
  int32_t AddDataType(const DataTypeRecord& record, uint32_t keep = 0);
  int32_t AddAddIn(const AddInRecord& record);  // returns the add-in count
  void AddUnitProperty(const PropertyRecord& record);
  // Takes the eight standard window-unit properties and the pending properties
  // (the standard ones only in front of at least one pending property) and the
  // pending events, unless bit 0 of `keep` is set. Returns the data-type count.
  int32_t AddWindowUnit(const DataTypeRecord& record, uint32_t keep = 0);
  // Takes the pending event arguments unless bit 0 of `keep` is set.
  void AddEvent(const EventDeclRecord& record, uint32_t keep = 0);
  void AddEventArgument(const EventArgRecord& record);

  // ---- The library-information record ----
  // Replaces the held record by a copy of `record` when one is given; returns a
  // copy of the held record.
  LibraryInfoRecord SetLibraryInfo(const LibraryInfoRecord* record = nullptr);
  // Fills the held record's counts and tables and builds the finished record.
  void FinalizeLibraryInfo();
  // The finished record (what GetNewInf returns); null before FinalizeLibraryInfo.
  const LibraryInfo* GetLibraryInfo() const { return finished_.get(); }

  int32_t PackCategories(PackedTable& field) const;
  int32_t PackCommands(PackedTable& field) const;
  int32_t PackConstants(PackedTable& field) const;
  int32_t PackDataTypes(PackedTable& field) const;
  // Writes the add-in texts; returns the add-in entry, made on the first call.
  AddInFunction PackAddIns(PackedTable& field);
  // One entry address per command; null when no command is registered.
  const void* const* GetCommandEntryTable() const;
  // One link-name text address per command; null when no command is registered.
  // Fixed at the first call (the answer to host code 14).
  const char* const* GetLinkNameTable();
  AddInFunction AddInEntryCache(AddInFunction entry = nullptr);
  // Calls the add-in at that 0-based position with the position.
  void RunAddIn(int32_t position) const;

  // ---- Library-wide values ----
  // The setters take effect when a value is given; each returns the value held.
  std::string ShortName(const char* text = nullptr);
  std::string NotifyFunctionName(const char* text = nullptr);
  // The stored name, or short name + "_ProcessNotifyLib" when none is stored;
  // its address is fixed at the first call (the answer to host code 15).
  const char* GetNotifyFunctionName();
  // Sets the host function when one is given, null included, and hands it to the
  // HostLink member.
  NotifyFunction HostNotifyFunction(std::optional<NotifyFunction> function = std::nullopt);
  int32_t NamingMode(std::optional<int32_t> mode = std::nullopt);
  HMODULE ModuleHandle(HMODULE module = nullptr);
  // A fresh copy of the HostLink member, for one job.
  HostLink GetHostLink() const { return hostLink_; }

 private:
  void PushTablePacker() { packers_.push_back(std::make_unique<TablePacker>()); }
  TablePacker& LastTablePacker() { return *packers_.back(); }

  LibraryInfoRecord info_;
  std::vector<const void*> entries_;
  std::deque<RecordText> linkNames_;
  std::vector<RecordText> categoryNames_;
  std::vector<int32_t> categoryNumbers_;
  std::deque<CommandRecord> commands_;
  std::vector<ArgumentRecord> pendingArguments_;
  std::deque<ConstantRecord> constants_;
  std::deque<DataTypeRecord> dataTypes_;
  std::vector<ElementRecord> pendingElements_;
  std::vector<PropertyRecord> pendingProperties_;
  std::vector<EventDeclRecord> pendingEvents_;
  std::vector<EventArgRecord> pendingEventArguments_;
  std::vector<std::unique_ptr<TablePacker>> packers_;
  std::vector<AddInRecord> addIns_;
  std::unique_ptr<LibraryInfo> finished_;
  AddInFunction addInEntry_ = nullptr;
  bool notifyNameFixed_ = false;
  std::vector<const char*> linkNameTable_;
  RecordText shortName_;
  RecordText notifyFunctionName_;
  HMODULE module_ = nullptr;
  NotifyFunction hostFunction_ = nullptr;
  int32_t namingMode_ = 1;
  HostLink hostLink_;
};

// The library's one builder: made first at attach, destroyed last at detach.
LibraryBuilder& TheLibraryBuilder();
void CreateLibraryBuilder();
// Releases the builder with every record, text and table the host was given;
// does nothing when there is none.
void DestroyLibraryBuilder();
