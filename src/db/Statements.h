#pragma once

// Every statement the program issues, in one place.
namespace Sql {
inline constexpr const char* UserLookup = "select * from UserInfo where UserID=";
inline constexpr const char* UpdateComputerName
    = "update userinfo set ComputerName=:ComputerName where EmployeeID=:EmployeeID";
inline constexpr const char* UpdatePassword = "update userinfo set MDPassword=:MDPassword where EmployeeID=:EmployeeID";

inline constexpr const char* SelectAccountSets
    = "select * from SalaryZhangTao sz where sz.userid=:userid order by IndexID desc";
inline constexpr const char* SelectAccountSetByName = "select * from SalaryZhangTao where ZhangTaoName=:ZhangTaoName";
inline constexpr const char* InsertAccountSet
    = "insert into SalaryZhangTao(ZhangTaoName, UserID)values(:ZhangTaoName, :UserID)";
inline constexpr const char* SelectIdentity = "Select @@Identity as ZhangTaoID;";
inline constexpr const char* InsertItemDefinition
    = "insert into Paystrip_Order(ColOrder,ColWidth,ColName,Colcaption,ZhangTaoID) "
      "values(:ColOrder,:ColWidth,:ColFieldname,:Colcaption,:ZhangTaoID)";
inline constexpr const char* DeleteSalaryRows = "delete from paystrip_main where ZhangTaoID=:ZhangTaoID";
inline constexpr const char* DeleteItemDefinitions = "delete from paystrip_Order where ZhangTaoID=:ZhangTaoID";
inline constexpr const char* DeleteAccountSet = "delete from SalaryZhangTao where IndexID=:ZhangTaoID";
inline constexpr const char* SelectSalaryColumns
    = "select ID, ColOrder, ColName, ColWidth, ColCaption, GzCompany from paystrip_order where ZhangTaoID=:ZhangTaoID";
inline constexpr const char* SelectItemTitles = "select * from Paystrip_Order  where ZhangTaoID=:ZhangTaoID";
inline constexpr const char* SelectSalaryRows = "select * from paystrip_main where ZhangTaoID=:ZhangTaoID order by ID";
inline constexpr const char* CountSalaryRows
    = "select count(*) as SalaryRowCount from paystrip_main where ZhangTaoID=:ZhangTaoID";
// An imported row: %1 the item columns it fills, %2 a marker for each of them and the set.
inline constexpr const char* InsertSalaryRow = "insert into paystrip_main(%1, ZhangTaoID) values(%2)";
inline constexpr const char* DeleteImportedRows = "delete from paystrip_main where ZhangTaoID=? and ID between ? and ?";
inline constexpr const char* UpdateColumnWidth
    = "update Paystrip_Order set ColWidth=:ColWidth where ZhangTaoID=:ZhangTaoID and ColName=:ColName";
inline constexpr const char* SelectTempItemStructure = "select * from Paystrip_TempItem where 1>2";

inline constexpr const char* SelectPrintSettings = "select * from Paystrip_LogItem where userid=:userid";
inline constexpr const char* DeletePrintSettings = "delete from Paystrip_LogItem where userid=:userid";
inline constexpr const char* InsertPrintSettings
    = "insert into Paystrip_LogItem(PrintWidth, PrintName, PrintYear, PrintMonth, "
      "PrintArea,PrintAreaType,PrintFontSize,PrintLeft,PrintCol,PrintHeight,PaperWidth,PaperHeight,userid) "
      " values(:PrintWidth, :PrintName, :PrintYear, :PrintMonth, "
      ":PrintArea,:PrintAreaType,:PrintFontSize,:PrintLeft,:PrintCol,:PrintHeight,:PaperWidth,:PaperHeight,:userid)";

inline constexpr const char* SlipStyleTableExists
    = "select count(*) as Found from sqlite_master where type='table' and name='Paystrip_SlipStyle'";
inline constexpr const char* SelectSlipStyle = "select * from Paystrip_SlipStyle where userid=:userid";
inline constexpr const char* DeleteSlipStyle = "delete from Paystrip_SlipStyle where userid=:userid";
inline constexpr const char* InsertSlipStyle
    = "insert into Paystrip_SlipStyle(userid, PaperStyle, ShowTitle, TitleText, ShowLabels, HideZero, AlignAmounts, "
      "Emphasis, EmphasisCaption) values(:userid, :PaperStyle, :ShowTitle, :TitleText, :ShowLabels, :HideZero, "
      ":AlignAmounts, :Emphasis, :EmphasisCaption)";

inline constexpr const char* MailSettingsTableExists
    = "select count(*) as Found from sqlite_master where type='table' and name='Paystrip_MailSettings'";
inline constexpr const char* SelectMailSettings = "select * from Paystrip_MailSettings where userid=:userid";
inline constexpr const char* DeleteMailSettings = "delete from Paystrip_MailSettings where userid=:userid";
inline constexpr const char* InsertMailSettings
    = "insert into Paystrip_MailSettings(userid, SmtpHost, SmtpPort, SmtpSecurity, SmtpUser, CaFile, FromAddress, "
      "OutDir, NamePattern, ToCaption, Subject, Body, PasswordMode, PasswordCaption, PasswordLast, PauseSeconds) "
      "values(:userid, :SmtpHost, :SmtpPort, :SmtpSecurity, :SmtpUser, :CaFile, :FromAddress, :OutDir, :NamePattern, "
      ":ToCaption, :Subject, :Body, :PasswordMode, :PasswordCaption, :PasswordLast, :PauseSeconds)";
} // namespace Sql
