-- Schema of the workstation database on SQLite (the embedded default), the same tables and views
-- as db/postgresql/schema.sql. Column kinds: whole numbers INTEGER; texts TEXT; exact decimals
-- DECIMAL_TEXT (the canonical decimal text, never a binary float); date-times DATETIME_TEXT
-- ('YYYY-MM-DD HH:MM:SS', with '.fff' where fractions matter) and dates DATE_TEXT ('YYYY-MM-DD'),
-- one format per column so that text order is time order. All three declared kinds have text
-- affinity; the database layer reads the declared kind to hand back decimals and date-times.
-- Sequences are rows of seq_keys; sysdate(), to_char() and the stored procedures are provided by
-- the database layer. DEFAULTs use only built-in functions so that other tools can still write.

CREATE TABLE seq_keys (
  name  TEXT PRIMARY KEY COLLATE NOCASE,
  value INTEGER NOT NULL);
INSERT INTO seq_keys (name, value) VALUES
  ('nexterrlogkey', 999), ('nextnodekey', 999), ('nextdtkey', 999), ('nextswsactionkey', 999),
  ('nextuserkey', 999);

CREATE TABLE apptype (
  apptypekey      INTEGER PRIMARY KEY,
  apptypename     TEXT);

CREATE TABLE accessright (
  accesskey       INTEGER PRIMARY KEY,
  accessname      TEXT);

CREATE TABLE customerdefinedclass (
  customerdefinedclasskey INTEGER PRIMARY KEY,
  classname       TEXT);

CREATE TABLE department (
  departmentkey             INTEGER PRIMARY KEY,
  department_name           TEXT,
  department_product_filter TEXT,
  allowaddpatient           TEXT);

CREATE TABLE multifacility (
  facilitykey            INTEGER PRIMARY KEY,
  facilityname           TEXT,
  defaultfacility        TEXT,
  defaultresetpw         TEXT,
  defaultresetpwupper    TEXT,
  defaultresetpwversion  TEXT,
  minadminpwlength       INTEGER,
  requireadminpwlower    TEXT,
  requireadminpwupper    TEXT,
  requireadminpwnumber   TEXT,
  requireadminpwspecial  TEXT,
  minuserpwlength        INTEGER,
  requireuserpwlower     TEXT,
  requireuserpwupper     TEXT,
  requireuserpwnumber    TEXT,
  requireuserpwspecial   TEXT,
  maxpreviouspw          INTEGER,
  minpreviouspwdays      INTEGER,
  rptcritdays            INTEGER);
CREATE UNIQUE INDEX multifacility_default ON multifacility (defaultfacility) WHERE defaultfacility = 'Y';

CREATE TABLE facilitydept (
  facilitykey     INTEGER NOT NULL REFERENCES multifacility,
  departmentkey   INTEGER NOT NULL REFERENCES department,
  PRIMARY KEY (facilitykey, departmentkey));

CREATE TABLE node (
  nodekey         INTEGER PRIMARY KEY,
  nodename        TEXT NOT NULL UNIQUE,
  departmentkey   INTEGER REFERENCES department,
  ipaddress       TEXT);

CREATE TABLE application (
  applicationkey  INTEGER PRIMARY KEY,
  nodekey         INTEGER NOT NULL REFERENCES node,
  apptypekey      INTEGER NOT NULL REFERENCES apptype,
  applicationname TEXT,
  versionnumber   TEXT,
  sessionid       TEXT,
  lastlogindate   DATETIME_TEXT);
CREATE INDEX application_node_type ON application (nodekey, apptypekey);

CREATE TABLE productcfg (
  productcfgkey         INTEGER PRIMARY KEY,
  apptypekey            INTEGER NOT NULL REFERENCES apptype,
  defaultcfgvalue       TEXT,
  productcfgdescription TEXT);

CREATE TABLE appcfg (
  applicationkey  INTEGER NOT NULL REFERENCES application,
  productcfgkey   INTEGER NOT NULL REFERENCES productcfg,
  cfgvalue        TEXT,
  PRIMARY KEY (applicationkey, productcfgkey));

CREATE TABLE dtcfg (
  dtkey           INTEGER NOT NULL REFERENCES application,
  productcfgkey   INTEGER NOT NULL,
  PRIMARY KEY (dtkey, productcfgkey));

CREATE TABLE swsaction (
  swsactionkey    INTEGER PRIMARY KEY,
  actiondate      DATETIME_TEXT NOT NULL,
  statuskey       INTEGER NOT NULL,
  database        TEXT,
  username        TEXT,
  usernameentry   TEXT,
  packversion     TEXT,
  applicationkey  INTEGER NOT NULL REFERENCES application,
  appversion      TEXT);

CREATE TABLE users (
  userkey         INTEGER PRIMARY KEY,
  usercardnumber  TEXT,
  username        TEXT,
  userfirstname   TEXT,
  usermiddlename  TEXT,
  userlastname    TEXT,
  userstatus      TEXT NOT NULL DEFAULT 'A',
  userpin         INTEGER,
  previouspin     INTEGER,
  mspw            TEXT,
  previousmspw    TEXT,
  v8pw            INTEGER,
  v8previouspw    INTEGER,
  pwchangedate    DATETIME_TEXT);
CREATE INDEX users_card ON users (usercardnumber);

CREATE TABLE useraccess (
  useraccesskey   INTEGER PRIMARY KEY,
  userkey         INTEGER NOT NULL REFERENCES users,
  accesskey       INTEGER NOT NULL REFERENCES accessright,
  customerdefinedclasskey INTEGER REFERENCES customerdefinedclass);
CREATE INDEX useraccess_user ON useraccess (userkey, accesskey);

CREATE TABLE userdept (
  userkey         INTEGER NOT NULL REFERENCES users,
  departmentkey   INTEGER NOT NULL REFERENCES department,
  expirationdate  DATETIME_TEXT,
  PRIMARY KEY (userkey, departmentkey));

CREATE TABLE uservalidation (
  uservalidationkey INTEGER PRIMARY KEY,
  userkey         INTEGER NOT NULL REFERENCES users,
  mspw            TEXT,
  dash            TEXT,
  mspwupper       TEXT,
  creationdate    DATETIME_TEXT,
  version         TEXT,
  resetpw         TEXT,
  status          TEXT NOT NULL);
CREATE INDEX uservalidation_user ON uservalidation (userkey, status);

-- The error log keeps the cut lengths of its texts even where the store would not.
CREATE TABLE errorlog (
  errorlogkey       INTEGER PRIMARY KEY,
  errorkey          INTEGER,
  dtkey             INTEGER REFERENCES application,
  errordate         DATETIME_TEXT NOT NULL,
  userkey           INTEGER REFERENCES users,
  systemparm        TEXT CHECK (length(systemparm) <= 200),
  subsystemparm     TEXT CHECK (length(subsystemparm) <= 100),
  componentparm     TEXT CHECK (length(componentparm) <= 40),
  subcomponentparm  TEXT CHECK (length(subcomponentparm) <= 40),
  errorcodeparm     TEXT CHECK (length(errorcodeparm) <= 1000));
CREATE INDEX errorlog_date ON errorlog (errordate);

-- Progress of offline error-log replays: each row says that the replay of that id (the name it gave
-- the file) had handled that many records of its file when it saved a row. It joins the transaction
-- of the rows, so a replay cut short at any moment is resumed by the next one, from the largest
-- count, without storing a record twice. One row per record: no row is updated again and again.
CREATE TABLE offlinereplay (
  replayid     TEXT NOT NULL,
  recordsdone  INTEGER NOT NULL,
  PRIMARY KEY (replayid, recordsdone));

CREATE TABLE supply (
  supplykey               INTEGER PRIMARY KEY,
  supplydescription       TEXT,
  supplysize              TEXT,
  deaschedule             INTEGER,
  customerdefinedclasskey INTEGER REFERENCES customerdefinedclass);

CREATE TABLE barcode (
  barcodekey      INTEGER PRIMARY KEY,
  barcode         TEXT NOT NULL,
  barcodetype     INTEGER,
  tablekey        INTEGER REFERENCES supply,
  registereddate  DATETIME_TEXT DEFAULT (datetime('now', 'localtime')));
CREATE INDEX barcode_text ON barcode (barcode);

CREATE TABLE supplyndc (
  ndckey           INTEGER PRIMARY KEY,
  supplykey        INTEGER NOT NULL REFERENCES supply,
  nationaldrugcode TEXT NOT NULL,
  createddate      DATETIME_TEXT DEFAULT (datetime('now', 'localtime')));

CREATE TABLE supplylot (
  lotkey           INTEGER PRIMARY KEY,
  supplykey        INTEGER NOT NULL REFERENCES supply,
  lotnumber        TEXT,
  expirationdate   DATE_TEXT,
  nationaldrugcode TEXT,
  createddate      DATETIME_TEXT DEFAULT (datetime('now', 'localtime')),
  updateddate      DATETIME_TEXT);

-- The scanner caches' refresh reads the latest change time of the lots.
CREATE TRIGGER supplylot_updated AFTER UPDATE OF lotkey, supplykey, lotnumber, expirationdate, nationaldrugcode
ON supplylot
BEGIN
  UPDATE supplylot SET updateddate = datetime('now', 'localtime') WHERE lotkey = NEW.lotkey;
END;

CREATE TABLE posgrp (
  positiongroupkey INTEGER PRIMARY KEY,
  dtkey            INTEGER NOT NULL REFERENCES application);

CREATE TABLE supplypo (
  supplypositionkey INTEGER PRIMARY KEY,
  supplykey         INTEGER REFERENCES supply,
  supplypostatus    TEXT NOT NULL,
  spquantity        DECIMAL_TEXT,
  positiongroupkey  INTEGER REFERENCES posgrp,
  spdescription     TEXT);

CREATE TABLE supplypolot (
  supplypolotkey    INTEGER PRIMARY KEY,
  supplypositionkey INTEGER NOT NULL REFERENCES supplypo,
  supplykey         INTEGER REFERENCES supply,
  splotstatus       TEXT NOT NULL,
  lotquantity       DECIMAL_TEXT,
  lotkey            INTEGER REFERENCES supplylot,
  unknownlot        TEXT DEFAULT 'N');

CREATE TABLE nodetimezone (
  tzprefix        TEXT    NOT NULL,
  tzkey           INTEGER NOT NULL,
  nodename        TEXT    NOT NULL,
  wintzname       TEXT,
  win7tzname      TEXT,
  wintzid         TEXT,
  oracletzname    TEXT,
  dstflag         TEXT,
  tzoffset        TEXT,
  PRIMARY KEY (tzprefix, tzkey, nodename));

CREATE VIEW dual AS SELECT 'X' AS dummy;
CREATE VIEW v_users AS
  SELECT userkey, usercardnumber, username, userfirstname, usermiddlename, userlastname, userstatus, userpin
  FROM users;
CREATE VIEW dt AS
  SELECT a.applicationkey AS dtkey, n.nodename, a.apptypekey, a.nodekey
  FROM application a JOIN node n ON n.nodekey = a.nodekey;
CREATE VIEW facility AS
  SELECT facilitykey, facilityname, rptcritdays FROM multifacility WHERE defaultfacility = 'Y';
