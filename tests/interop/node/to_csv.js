// Prints the first sheet of a spreadsheet file as CSV, read by SheetJS.
const XLSX = require("xlsx");
const book = XLSX.readFile(process.argv[2]);
const sheet = book.Sheets[book.SheetNames[0]];
process.stdout.write(XLSX.utils.sheet_to_csv(sheet, { rawNumbers: true }) + "\n");
