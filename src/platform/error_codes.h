#pragma once

// Error numbers raised by the platform layers. File errors carry the Windows runtime numbers,
// database errors the ADO / Jet OLE DB numbers, as the suite's operators know them.
namespace riapri::errc {

// File system (runtime numbers).
inline constexpr long FileNotFound = 53;
inline constexpr long FileAlreadyOpen = 55;
inline constexpr long FileAlreadyExists = 58;
inline constexpr long DiskFull = 61;
inline constexpr long PermissionDenied = 70;
inline constexpr long PathFileAccessError = 75;
inline constexpr long PathNotFound = 76;
inline constexpr long Overflow = 6;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long TypeMismatch = 13;
inline constexpr long InvalidUseOfNull = 94;

// Database (ADO numbers, and Jet OLE DB HRESULTs read as signed 32-bit numbers).
inline constexpr long NoCurrentRecord = 3021;            // BOF or EOF is true
inline constexpr long InvalidArgument = 3001;            // arguments of the wrong type or in conflict
inline constexpr long NotUpdatable = 3251;               // the recordset does not support updating
inline constexpr long ItemNotFound = 3265;               // no column of that name
inline constexpr long ObjectClosed = 3704;               // operation not allowed when the object is closed
inline constexpr long ObjectOpen = 3705;                 // operation not allowed when the object is open
inline constexpr long ProviderNotFound = 3706;           // unknown provider in the connection string
inline constexpr long ConnectionClosed = 3709;           // the connection is closed or invalid
inline constexpr long NoTransaction = 3034;              // commit or rollback without a transaction
inline constexpr long TableNotFound = -2147217865;       // 0x80040E37: the input table or query does not exist
inline constexpr long MissingParameter = -2147217904;    // 0x80040E10: an unknown column named in SQL text
inline constexpr long SyntaxError = -2147217900;         // 0x80040E14: the SQL text is not valid
inline constexpr long LoginFailed = -2147217843;         // 0x80040E4D: unknown account or wrong password
inline constexpr long EngineFailure = -2147467259;       // 0x80004005: any other engine failure
inline constexpr long CouldNotFindFile = 3024;           // the database file does not exist
inline constexpr long UnrecognizedFormat = 3343;         // the file is not a database
inline constexpr long Locked = 3218;                     // could not update; currently locked
inline constexpr long ConstraintViolation = 3022;        // duplicate key or other constraint
inline constexpr long TransactionActive = -2147168237;   // 0x8004D013: a transaction is already open on the connection
inline constexpr long TransactionAborted = -2147168231;  // 0x8004D019: the transaction was rolled back elsewhere

}  // namespace riapri::errc
