#pragma once

// Every statement the program issues, in one place.
namespace Sql {

// A statement as each engine reads it. Most are written once for both; where PostgreSQL needs words of
// its own they stand beside the file's form, with the same parameters.
struct Statement
{
    const char* sqlite;
    const char* postgresql = nullptr; // null: the same words
};

// On the server, an integer column compared with a parameter goes through payslip_id(), which reads
// text ids as the file's engine does: a number matches its row, anything else (an empty id) none.
inline constexpr const char* UserLookup = "select * from UserInfo where UserID=";
inline constexpr Statement UpdateComputerName{
    "update userinfo set ComputerName=:ComputerName where EmployeeID=:EmployeeID",
    "update userinfo set ComputerName=:ComputerName where EmployeeID=payslip_id(:EmployeeID)"
};
inline constexpr Statement UpdatePassword{
    "update userinfo set MDPassword=:MDPassword where EmployeeID=:EmployeeID",
    "update userinfo set MDPassword=:MDPassword where EmployeeID=payslip_id(:EmployeeID)"
};

inline constexpr Statement SelectAccountSets{
    "select * from SalaryZhangTao sz where sz.userid=:userid order by IndexID desc",
    "select * from SalaryZhangTao sz where sz.userid=payslip_id(:userid) order by IndexID desc"
};
inline constexpr const char* SelectAccountSetByName = "select * from SalaryZhangTao where ZhangTaoName=:ZhangTaoName";
// The new set's id comes back from the insert itself: no second statement another clerk's insert could
// slip in front of.
inline constexpr const char* InsertAccountSet
    = "insert into SalaryZhangTao(ZhangTaoName, UserID)values(:ZhangTaoName, :UserID) returning IndexID as ZhangTaoID";
inline constexpr const char* InsertItemDefinition
    = "insert into Paystrip_Order(ColOrder,ColWidth,ColName,Colcaption,ZhangTaoID) "
      "values(:ColOrder,:ColWidth,:ColFieldname,:Colcaption,:ZhangTaoID)";
inline constexpr Statement DeleteSalaryRows{ "delete from paystrip_main where ZhangTaoID=:ZhangTaoID",
                                             "delete from paystrip_main where ZhangTaoID=payslip_id(:ZhangTaoID)" };
inline constexpr Statement DeleteItemDefinitions{
    "delete from paystrip_Order where ZhangTaoID=:ZhangTaoID",
    "delete from paystrip_Order where ZhangTaoID=payslip_id(:ZhangTaoID)"
};
inline constexpr Statement DeleteAccountSet{ "delete from SalaryZhangTao where IndexID=:ZhangTaoID",
                                             "delete from SalaryZhangTao where IndexID=payslip_id(:ZhangTaoID)" };
inline constexpr Statement SelectSalaryColumns{
    "select ID, ColOrder, ColName, ColWidth, ColCaption, GzCompany from paystrip_order where ZhangTaoID=:ZhangTaoID",
    "select ID, ColOrder, ColName, ColWidth, ColCaption, GzCompany from paystrip_order "
    "where ZhangTaoID=payslip_id(:ZhangTaoID)"
};
inline constexpr Statement SelectItemTitles{ "select * from Paystrip_Order  where ZhangTaoID=:ZhangTaoID",
                                             "select * from Paystrip_Order  where ZhangTaoID=payslip_id(:ZhangTaoID)" };
inline constexpr Statement SelectSalaryRows{
    "select * from paystrip_main where ZhangTaoID=:ZhangTaoID order by ID",
    "select * from paystrip_main where ZhangTaoID=payslip_id(:ZhangTaoID) order by ID"
};
inline constexpr Statement CountSalaryRows{
    "select count(*) as SalaryRowCount from paystrip_main where ZhangTaoID=:ZhangTaoID",
    "select count(*) as SalaryRowCount from paystrip_main where ZhangTaoID=payslip_id(:ZhangTaoID)"
};
// An imported row: %1 the item columns it fills, %2 a marker for each of them and the set.
inline constexpr const char* InsertSalaryRow = "insert into paystrip_main(%1, ZhangTaoID) values(%2)";
inline constexpr const char* DeleteImportedRows = "delete from paystrip_main where ZhangTaoID=? and ID between ? and ?";
inline constexpr Statement UpdateColumnWidth{
    "update Paystrip_Order set ColWidth=:ColWidth where ZhangTaoID=:ZhangTaoID and ColName=:ColName",
    "update Paystrip_Order set ColWidth=:ColWidth where ZhangTaoID=payslip_id(:ZhangTaoID) and ColName=:ColName"
};
inline constexpr const char* SelectTempItemStructure = "select * from Paystrip_TempItem where 1>2";

inline constexpr Statement SelectPrintSettings{ "select * from Paystrip_LogItem where userid=:userid",
                                                "select * from Paystrip_LogItem where userid=payslip_id(:userid)" };
inline constexpr Statement DeletePrintSettings{ "delete from Paystrip_LogItem where userid=:userid",
                                                "delete from Paystrip_LogItem where userid=payslip_id(:userid)" };
inline constexpr const char* InsertPrintSettings
    = "insert into Paystrip_LogItem(PrintWidth, PrintName, PrintYear, PrintMonth, "
      "PrintArea,PrintAreaType,PrintFontSize,PrintLeft,PrintCol,PrintHeight,PaperWidth,PaperHeight,userid) "
      " values(:PrintWidth, :PrintName, :PrintYear, :PrintMonth, "
      ":PrintArea,:PrintAreaType,:PrintFontSize,:PrintLeft,:PrintCol,:PrintHeight,:PaperWidth,:PaperHeight,:userid)";

inline constexpr Statement SlipStyleTableExists{
    "select count(*) as Found from sqlite_master where type='table' and name='Paystrip_SlipStyle'",
    "select count(*) as Found from information_schema.tables "
    "where table_schema=current_schema() and table_name='paystrip_slipstyle'"
};
inline constexpr Statement SelectSlipStyle{ "select * from Paystrip_SlipStyle where userid=:userid",
                                            "select * from Paystrip_SlipStyle where userid=payslip_id(:userid)" };
inline constexpr Statement DeleteSlipStyle{ "delete from Paystrip_SlipStyle where userid=:userid",
                                            "delete from Paystrip_SlipStyle where userid=payslip_id(:userid)" };
inline constexpr const char* InsertSlipStyle
    = "insert into Paystrip_SlipStyle(userid, PaperStyle, ShowTitle, TitleText, ShowLabels, HideZero, AlignAmounts, "
      "Emphasis, EmphasisCaption) values(:userid, :PaperStyle, :ShowTitle, :TitleText, :ShowLabels, :HideZero, "
      ":AlignAmounts, :Emphasis, :EmphasisCaption)";

inline constexpr Statement MailSettingsTableExists{
    "select count(*) as Found from sqlite_master where type='table' and name='Paystrip_MailSettings'",
    "select count(*) as Found from information_schema.tables "
    "where table_schema=current_schema() and table_name='paystrip_mailsettings'"
};
inline constexpr Statement SelectMailSettings{ "select * from Paystrip_MailSettings where userid=:userid",
                                               "select * from Paystrip_MailSettings where userid=payslip_id(:userid)" };
inline constexpr Statement DeleteMailSettings{ "delete from Paystrip_MailSettings where userid=:userid",
                                               "delete from Paystrip_MailSettings where userid=payslip_id(:userid)" };
inline constexpr const char* InsertMailSettings
    = "insert into Paystrip_MailSettings(userid, SmtpHost, SmtpPort, SmtpSecurity, SmtpUser, CaFile, FromAddress, "
      "OutDir, NamePattern, ToCaption, Subject, Body, PasswordMode, PasswordCaption, PasswordLast, PauseSeconds) "
      "values(:userid, :SmtpHost, :SmtpPort, :SmtpSecurity, :SmtpUser, :CaFile, :FromAddress, :OutDir, :NamePattern, "
      ":ToCaption, :Subject, :Body, :PasswordMode, :PasswordCaption, :PasswordLast, :PauseSeconds)";

// Rows that write to a set take the set's row first: a clerk deleting the set waits for a chunk being
// written, or the chunk finds the set gone, and no row is left behind without its set.
inline constexpr Statement LockAccountSet{
    "update SalaryZhangTao set UserID=UserID where IndexID=:ZhangTaoID",
    "update SalaryZhangTao set UserID=UserID where IndexID=payslip_id(:ZhangTaoID)"
};
// New sets are made one at a time, so that a name is looked up and taken in one go.
inline constexpr Statement LockSetNames{ "update SalaryZhangTao set UserID=UserID where 1=0",
                                         "select pg_advisory_xact_lock(727100)" };
// A user's stored settings are replaced whole (delete, then insert) under the user's row.
inline constexpr Statement LockUser{ "update UserInfo set EmployeeID=EmployeeID where EmployeeID=:userid",
                                     "update UserInfo set EmployeeID=EmployeeID where EmployeeID=payslip_id(:userid)" };

// Run first in a transaction whose reads must all see the same rows.
inline constexpr Statement ReadOneSnapshot{ "select 1", "set transaction isolation level repeatable read" };

// The columns of a table as the file's engine lists them: cid, name, declared type, notnull,
// dflt_value, pk (1 for the key).
inline constexpr Statement TableColumns{
    "PRAGMA table_info(\"%1\")",
    "select a.attnum - 1 as cid, a.attname as name, format_type(a.atttypid, a.atttypmod) as type, "
    "a.attnotnull as notnull, null as dflt_value, "
    "case when exists(select 1 from pg_index i where i.indrelid = a.attrelid and i.indisprimary "
    "and a.attnum = any(i.indkey)) then 1 else 0 end as pk "
    "from pg_attribute a where a.attrelid = to_regclass('%1') and a.attnum > 0 and not a.attisdropped "
    "order by a.attnum"
};

// After rows came with their keys (a copy): new rows go on from the highest key of table %1, column %2.
// The file's engine does so by itself.
inline constexpr Statement ContinueKeys{
    "select 1", "select setval(pg_get_serial_sequence('%1', '%2'), coalesce((select max(%2) from %1), 0) + 1, false)"
};

// The version of the stored tables; an older database is brought up to date at sign-in.
inline constexpr Statement SelectSchemaVersion{ "PRAGMA user_version", "select Version from Paystrip_Version" };
inline constexpr Statement UpdateSchemaVersion{ "PRAGMA user_version=%1", "update Paystrip_Version set Version=%1" };
} // namespace Sql
