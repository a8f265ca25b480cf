// The texts of karvelo-check in English and French (code page 437 bytes): the
// report's labels, every problem with what to do about it, and the lines of a
// move preview. Each is used as a format with the program's own arguments.
#pragma once

namespace check {

enum CheckTextId : int {
  // Labels and frame of the report.
  kLabelError, kLabelWarning, kLabelTodo, kPlaceLine, kPlaceRecord, kPlaceMessage, kPlaceOffset,
  kSummary, kRepeatsHidden, kRepeatsCounted, kNotChecked, kConfigPathTooLong, kUsage,
  kFieldList, kFieldDirectory, kFieldDescription,
  // Configuration.
  kCfgCannotOpen, kDoCfgCannotOpen, kCfgReadError, kCfgNoEquals, kDoCfgNoEquals, kCfgTooLong,
  kDoCfgTooLong, kCfgPieces, kDoCfgPieces, kCfgNoSuchKey, kDoCfgNoSuchKey, kCfgNearKey, kDoCfgNearKey, kCfgMoreKeys, kCfgRepeated,
  kDoCfgRepeated, kCfgMissing, kDoCfgMissing, kCfgCount, kDoCfgCount, kCfgToFieldCase, kDoCfgToFieldCase, kCfgToFieldEmpty, kDoCfgToFieldEmpty,
  kCfgSecurity, kCfgSecurityHigh, kDoCfgSecurity, kCfgDebugFlag, kDoCfgDebugFlag, kCfgLanguage,
  kDoCfgLanguage, kCfgAreaIgnored, kCfgAreaToken, kDoCfgAreaToken, kCfgAreaUnnamable, kDoCfgAreaUnnamable,
  kCfgAreaNone, kDoCfgAreaNone, kCfgAreaTooMany, kDoCfgAreaTooMany, kCfgProtectionMissing,
  kDoCfgProtectionMissing,
  // Paths.
  kPathUnmapped, kDoPathUnmapped, kPathMissing, kDoPathMissing, kPathNoDirectory, kDoPathNoDirectory,
  kPathUnreadable, kDoPathUnreadable, kPathReadOnly, kDoPathReadOnly, kPathSpellings, kDoPathSpellings,
  kPathLeaves, kDoPathLeaves,
  // Area list.
  kAreaNone, kDoAreaNone, kAreaCtrlZ, kAreaCtrlZEnd, kDoAreaCtrlZ, kAreaLineEnd, kAreaShort, kDoAreaRecord,
  kAreaNoListPath, kDoAreaNoListPath, kAreaNoList, kDoAreaNoList, kAreaListReadOnly, kDoAreaListReadOnly,
  kAreaShared, kDoAreaShared, kAreaNoBackslash, kDoAreaNoBackslash, kAreaNoDirectory, kDoAreaNoDirectory,
  kAreaSpellings, kAreaDirNoFile, kAreaListDirNoFile, kDoAreaDirNoFile, kAreaListOwner, kDoAreaListOwner,
  // File lists.
  kDirSpellings, kListUnreadable, kDoListUnreadable, kListNotOnDisk, kDoListNotOnDisk, kListUnlisted,
  kDoListUnlisted, kListFirstLine, kDoListFirstLine, kListLowerCase, kDoListLowerCase, kListOrder,
  kDoListOrder, kListBlockTooLong, kDoListBlockTooLong, kListNoLineEnd, kDoListNoLineEnd, kListNul,
  kDoListNul,
  // Templates.
  kTemplateUnknown, kDoTemplateUnknown, kTemplateUnclosed, kDoTemplateUnclosed, kTemplateTooLong,
  kDoTemplateTooLong,
  // Message base and index.
  kBaseNoHeader, kDoBaseNoHeader, kBaseUnreadable, kBaseOverrun, kDoBaseOverrun, kBaseTrailing,
  kDoBaseTrailing, kBaseHighest, kBaseHighestAbove, kBaseLowest, kBaseCount, kDoBaseHeader, kBaseToCase,
  kDoBaseToCase, kIndexPartial, kIndexNoRecord, kIndexOtherNumber, kIndexPointer, kDoIndexRebuild,
  kIndexNotRetired, kHeaderNotRetired, kDoRetireMarks,
  // User base.
  kUserSize, kDoUserSize, kUserNoValidator, kUserValidatorLow, kDoUserValidator, kSenderUnknown,
  kDoSenderUnknown,
  // Leftovers.
  kLeftTemporary, kLeftHelper, kDoLeftover, kLeftLock, kDoLeftLock, kLockUnusable, kLockOwner, kDoLockUnusable,
  kLeftJournal, kDoLeftJournal, kLeftJournalTorn, kLeftJournalDamaged, kDoLeftJournalDamaged,
  kLeftJournalNotAsRecorded,
  kJournalStepList, kJournalStepFile, kJournalStepDelete, kJournalStepLogs,
  // Move preview.
  kPvTitle, kPvPassed, kPvRefused, kPvFailed,
  kPvStepCountAreas, kPvStepForbidden, kPvStepListPaths, kPvStepFileName, kPvStepDirectories,
  kPvStepTargetDir, kPvStepSourceList, kPvStepTargetList, kPvStepTwoLists, kPvStepEntry, kPvStepOnDisk,
  kPvStepTargetFree,
  kPvWhyAreaList, kPvWhyOrigin, kPvWhyTarget, kPvWhyNoArea, kPvWhyBadName, kPvWhyTargetDir,
  kPvWhyListAccess, kPvWhyTwoLists, kPvWhyNotListed, kPvWhyNotOnDisk, kPvWhyTargetExists,
  kDoPvAreaList, kDoPvOrigin, kDoPvTarget, kDoPvNoArea, kDoPvBadName, kDoPvTargetDir, kDoPvListAccess,
  kDoPvTwoLists, kDoPvNotListed, kDoPvNotOnDisk, kDoPvTargetExists,
  kPvEntry, kPvInsert, kPvAfter, kPvBefore, kPvAtEnd, kPvFiles, kPvRenamed, kPvCopied, kPvStatus,
  kPvArguments, kPvNoConfig, kPvBadConfig, kPvSameArea, kPvNoLock, kPvLockHeld, kPvBlockTooLong,
  kPvNoTemporary, kPvNoListDirectory, kPvNoTargetFile, kPvNoSourceChange, kPvJournal,
  kPvJournalDamaged, kPvJournalNotAsRecorded, kPvNoInsertPoint, kPvJournalTouches,
  kIndexMissing, kIndexAccess, kDoIndexAccess, kCfgNul, kDoCfgNul,
  kBaseNoBlocks, kCfgValueBlanks, kDoCfgValueBlanks,
  kFileHeld, kDoFileHeld, kPvHeld, kDoPvHeld, kPvStatusHeld,
  // The spool of the board's DOS side (KARVELO_SPOOL).
  kSpoolUnreadable, kDoSpoolUnreadable, kSpoolOld, kDoSpoolOld,
  kCheckTexts,
};

// Makes the French texts current (else the English ones).
void UseFrench(bool french);

// True while the French texts are current.
bool FrenchTexts();

// Text id of the current language, used as a format.
const char* Text(int id);

}  // namespace check
