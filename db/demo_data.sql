-- Demonstration data for the run command and the tests; the same text loads on PostgreSQL and
-- SQLite. Fixed keys stay below 1000, where the key sequences never reach.

INSERT INTO apptype (apptypekey, apptypename) VALUES
  (10, 'Station'), (11, 'Console'), (19, 'Ravelbay'), (20, 'Server'), (21, 'VQ Station'),
  (22, 'VQ Console'), (27, 'Kiosk'), (28, 'Reports');

INSERT INTO accessright (accesskey, accessname) VALUES
  (16, 'Administrator'), (30, 'Login Dialog'), (53, 'Schedule 1'), (54, 'Schedule 2'),
  (55, 'Schedule 3'), (56, 'Schedule 4'), (57, 'Schedule 5'), (58, 'Schedule 6'),
  (74, 'Schedule 37'), (75, 'Schedule 38');

INSERT INTO customerdefinedclass (customerdefinedclasskey, classname) VALUES
  (1, 'Chemotherapy'), (2, 'High Alert');

INSERT INTO department (departmentkey, department_name, department_product_filter, allowaddpatient) VALUES
  (1, 'Pharmacy', 'RX', 'Y'),
  (2, 'Virtual Queue', 'VQ+', 'Y');

-- Password-policy columns left null: the defaults of the password rules apply.
INSERT INTO multifacility (facilitykey, facilityname, defaultfacility, rptcritdays) VALUES
  (1, 'Main Hospital', 'Y', 7);

INSERT INTO facilitydept (facilitykey, departmentkey) VALUES (1, 1), (1, 2);

INSERT INTO node (nodekey, nodename, departmentkey, ipaddress) VALUES
  (1, 'DEMO-WS1', 1, '0.0.0.0');

INSERT INTO application (applicationkey, nodekey, apptypekey, applicationname, versionnumber) VALUES
  (1, 1, 10, 'DEMO-WS1Station', '8.4.0'),
  (2, 1, 22, 'DEMO-WS1VQ Conso', '8.4.0');

INSERT INTO productcfg (productcfgkey, apptypekey, defaultcfgvalue, productcfgdescription) VALUES
  (2, 22, 'Y', 'Show queue on start'),
  (14, 22, 'Y', 'Confirm removals'),
  (43, 22, NULL, 'Request text');

INSERT INTO appcfg (applicationkey, productcfgkey, cfgvalue) VALUES (2, 2, 'Y');

INSERT INTO users (userkey, usercardnumber, username, userfirstname, userlastname, userstatus, userpin) VALUES
  (1, 'SERVICE', 'service', 'Service', 'Account', 'A', 305419896),
  (2, '10002', 'jdoe', 'Jane', 'Doe', 'A', 4023233417);

INSERT INTO useraccess (userkey, accesskey, customerdefinedclasskey) VALUES
  (1, 16, NULL), (1, 30, NULL), (2, 30, NULL), (2, 53, 1);

INSERT INTO userdept (userkey, departmentkey, expirationdate) VALUES
  (1, 1, NULL),
  (2, 1, '2099-12-31 23:59:00');

INSERT INTO uservalidation (userkey, mspw, dash, mspwupper, creationdate, version, resetpw, status) VALUES
  (2, 'demo-old-hash', 'c2FsdDE=', 'demo-old-hash-upper', '2025-01-02 08:00:00.125', '9.1', 'N', 'I'),
  (2, 'demo-hash', 'c2FsdDI=', 'demo-hash-upper', '2025-06-30 17:45:10.500', '9.1', 'N', 'A');

INSERT INTO supply (supplykey, supplydescription, supplysize, deaschedule, customerdefinedclasskey) VALUES
  (1, 'Acetaminophen 500 mg tablet', '1', NULL, NULL),
  (2, 'Morphine 2 mg/mL injection', '1.5', 2, 2);

INSERT INTO barcode (barcodekey, barcode, barcodetype, tablekey, registereddate) VALUES
  (1, '0300450449108', 1, 1, '2025-03-01 09:00:00'),
  (2, '010030045044910817270331102403A', 2, 2, '2025-03-02 10:30:00');

INSERT INTO supplyndc (ndckey, supplykey, nationaldrugcode, createddate) VALUES
  (1, 1, '0045044910', '2025-03-01 09:00:00'),
  (2, 2, '0409189001', '2025-03-02 10:30:00');

INSERT INTO supplylot (lotkey, supplykey, lotnumber, expirationdate, nationaldrugcode, createddate) VALUES
  (1, 2, '2403A', '2027-03-31', '0409189001', '2025-03-02 10:30:00');

INSERT INTO posgrp (positiongroupkey, dtkey) VALUES (1, 1);

INSERT INTO supplypo (supplypositionkey, supplykey, supplypostatus, spquantity, positiongroupkey, spdescription) VALUES
  (1, 1, 'A', '12.5000', 1, 'Drawer 1 pocket 1'),
  (2, 2, 'A', '4.0000', 1, 'Drawer 1 pocket 2');

INSERT INTO supplypolot (supplypositionkey, supplykey, splotstatus, lotquantity, lotkey, unknownlot) VALUES
  (2, 2, 'A', '4.0000', 1, 'N');

INSERT INTO nodetimezone (tzprefix, tzkey, nodename, wintzname, win7tzname, wintzid, oracletzname, dstflag, tzoffset)
VALUES
  ('demo', 1, 'DEMO-WS1', 'Central Standard Time', 'Central Standard Time', 'Central Standard Time',
   'America/Chicago', 'Y', '-06:00'),
  ('demo', 2, 'DEMO-WS1', 'Eastern Standard Time', NULL, 'Eastern Standard Time', '-05:00', 'N', '-05:00');
