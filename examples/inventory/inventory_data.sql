-- The inventory example's data, added to the demonstration data when the example makes its
-- database, and the same text loads on PostgreSQL and SQLite. Fixed keys stay below 1000.

-- The application's record on the demonstration workstation.
INSERT INTO application (applicationkey, nodekey, apptypekey, applicationname, versionnumber) VALUES
  (3, 1, 19, 'DEMO-WS1Ravelbay', '8.4.0');

-- Its users, with passwords in the stored form like any other (under the default password
-- settings): pharmacist "Shelf-2026", and nurse "Change-4me", a reset password that must be changed
-- at the first login.
INSERT INTO users (userkey, usercardnumber, username, userfirstname, userlastname, userstatus) VALUES
  (20, '10020', 'pharmacist', 'Pat', 'Lane', 'A'),
  (21, '10021', 'nurse', 'Rure', 'Omba', 'A');

INSERT INTO useraccess (userkey, accesskey, customerdefinedclasskey) VALUES (20, 30, NULL), (21, 30, NULL);

INSERT INTO userdept (userkey, departmentkey, expirationdate) VALUES (20, 1, NULL), (21, 1, NULL);

INSERT INTO uservalidation (userkey, mspw, dash, creationdate, version, resetpw, status) VALUES
  (20, '-u2FnACqvhT1zdFz5Ub_CybPvuZX6sGLYM5JePi4pjY', 'r3u-QHW4tGf7cpjRZa9C2iNjeEe3_5Cq', '2026-01-05 08:00:00',
   '9.1', 'N', 'A'),
  (21, '8njL_9Q8NU_76FMiGTiIDD4mjQRMRZajhkWXMIty6cE', 'T9n5n02f4x5x0QMLpOLJGYoqwSELgE8P', '2026-01-05 08:00:00',
   '9.1', 'Y', 'A');

-- More supplies and lots beside the two of the demonstration data.
INSERT INTO supply (supplykey, supplydescription, supplysize, deaschedule, customerdefinedclasskey) VALUES
  (3, 'Amoxicillin 250 mg capsule', '1', NULL, NULL),
  (4, 'Heparin 5000 units/mL injection', '1', NULL, 2),
  (5, 'Insulin regular 100 units/mL vial', '10', NULL, 2),
  (6, 'Ondansetron 4 mg tablet', '1', NULL, NULL),
  (7, 'Oxycodone 5 mg tablet', '1', 2, NULL),
  (8, 'Sodium chloride 0.9% 10 mL flush', '10', NULL, NULL);

INSERT INTO supplylot (lotkey, supplykey, lotnumber, expirationdate, nationaldrugcode, createddate) VALUES
  (2, 4, 'H5521', '2027-01-31', NULL, '2025-04-01 08:00:00'),
  (3, 5, 'IR778', '2026-11-30', NULL, '2025-04-01 08:00:00'),
  (4, 7, 'OX1207', '2028-06-30', NULL, '2025-04-02 09:15:00'),
  (5, 8, 'SF0913', '2026-09-30', NULL, '2025-04-02 09:15:00'),
  (6, 2, '2511C', '2028-01-31', '0409189001', '2025-11-20 14:00:00');
